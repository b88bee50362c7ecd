// SPDX-License-Identifier: GPL-2.0-or-later
// Whole runs of the program in this process with a journal kept, as the
// window keeps one, and replays of such journals, for the tests of the
// journal. The program's state is reset after every run.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/journal.h"
#include "platform/pc.h"

// The drawing as a saved file holds it; empty when there are no objects (no
// recovery file would be written).
std::string DrawingFileBytes();

struct JournalRecording {
    std::string journal;   // the journal's text
    std::string drawing;   // DrawingFileBytes() when the run ended
    int exit_code = -1;    // the program's own, or the front end's stop
    bool stopped = false;  // the script ran out while the program waited
    // One for each line of input, in order: where the line ends in the
    // journal (its line break included) and the drawing when it was written,
    // that is when the program took the turn's input, having done with the
    // turns before.
    struct Turn {
        size_t end = 0;
        std::string drawing;
    };
    std::vector<Turn> turns;
};

// Runs the program from the title page on a korvel-replay script (in the
// current directory), writing its journal as a live front end would.
JournalRecording RecordSession(const std::string& script, const std::string& video = "vga",
                               bool mouse = true);

struct InProcessReplay {
    JournalReplayResult result;
    std::string drawing;  // what the recovery writer was given to save
};

// ReplayJournal with a recovery writer that keeps the drawing in memory.
InProcessReplay ReplayInProcess(const std::string& journal);

// Runs the program until its title page waits for Enter, with notice as the
// lines the platform shows below the program's text; look(pc) then sees the
// PC as the title page left it, before every module is reset.
void AtTheTitlePage(const std::vector<std::string>& notice,
                    const std::function<void(const VirtualPC& pc)>& look);
