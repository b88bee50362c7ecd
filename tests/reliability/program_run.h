// SPDX-License-Identifier: GPL-2.0-or-later
// The whole program, from the title page to Exit, run in this process on the
// headless virtual PC, with the drawing's invariants checked every time it waits
// for the user.
//
// The invariants are checked strictly whenever a command menu is open (between
// two commands); while a command waits for the user they may show the
// transient states InvariantAllowance names.
//
// A person is played by a callback: whenever the program waits and no action is
// pending, it is asked for the next line of the korvel-replay language, looking
// at the screen as a person would. Actions are delivered exactly as korvel-replay
// delivers them, so the lines handed out (ProgramRunResult::script) replay the
// same run through `korvel-replay` from a fresh process.
//
// When the person has no more to do, or asks to choose a text that is not on the
// screen, the run winds down as a person leaving would: Escape and right clicks
// to close what is open, then Exit and "Exit NOW". A run that cannot be brought
// to its end that way is stopped and reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "support/invariants.h"

struct ProgramRunOptions {
    std::string video = "vga";    // what display identification finds (korvel-replay --video)
    bool mouse = true;            // false: no mouse driver (korvel-replay --no-mouse)
    size_t heap_limit = 0;        // korvel-replay --heap-limit; 0 = none
    uint64_t fail_nth = 0;        // the n-th heap request of the run fails; 0 = none
    bool wind_down = true;        // close the program when the person is done
    int wind_down_steps = 80;     // actions allowed for it
    bool stop_at_fault = true;    // end the run at the first broken invariant
    bool record_content = false;  // keep DrawingContent at every line (ProgramRunResult::content)
};

// The next script line, or nothing when the person is done.
using NextAction = std::function<std::optional<std::string>(const VirtualPC&)>;

struct ProgramRunResult {
    bool ended = false;       // the program ended by itself
    int exit_code = -1;       // its exit code then
    std::string stop_reason;  // otherwise, why it was stopped
    // Every line delivered, in order: a korvel-replay script of the run.
    std::vector<std::string> script;
    // The drawing's content (DrawingContent) when each line was delivered, when
    // asked for (ProgramRunOptions::record_content).
    std::vector<std::string> content;
    // Number of lines the person gave before the run wound down (all when it did not).
    size_t person_lines = 0;
    bool desynchronised = false;  // wound down because a text to choose was not shown
    // Broken invariants, each with the number of lines delivered before it.
    std::vector<std::string> faults;
    std::vector<std::string> trace;  // "status COLOUR TEXT", "tone HZ MS"
    std::string console;             // the text console's output, UTF-8
    bool out_of_memory_box = false;  // the out-of-memory box was shown
    uint64_t heap_requests = 0;      // heap requests made during the run
    // Heap blocks still held after the program ended, beyond the object list
    // the file picker's listing array and the keyboard pointer's cursor, which
    // stay for the life of the program; meaningful only when ended.
    long leaked_blocks = 0;
    uint64_t waits = 0;  // times the program waited for the user
    // Of those, the waits in a command menu, between two commands, where the
    // invariants are checked with no allowance at all.
    uint64_t checks_at_rest = 0;
    int max_objects = 0;  // most objects not erased at one wait

    bool Sound() const { return ended && faults.empty() && leaked_blocks == 0; }
    // What went wrong, for a failure message.
    std::string Summary() const;
    // The script as text, one line each.
    std::string ScriptText() const;
};

// Runs KorvelMain once in the current directory, in this process. Program state
// is reset first (ResetProgramModules) and the drawing left by the run released
// afterwards (abandoned instead when it broke an invariant); only the file picker's listing array
// stays from one run to the next, so a heap limit counts it where a fresh process would not yet.
ProgramRunResult RunProgram(const ProgramRunOptions& options, const NextAction& person);

// The same run in a child process of this one, which has the program's start
// state as long as this process has not run the program itself: every run
// behaves exactly as korvel-replay would, and a crash, a sanitizer report or a
// leak that LeakSanitizer sees ends only the child and comes back as the
// run's result (with the lines delivered up to then).
ProgramRunResult RunProgramApart(const ProgramRunOptions& options, const NextAction& person);

// The script lines that pass the title page, pick the display's own mode
// ("vga" V, "mcga" M, "ega" E, "cga" C) and close the greeting.
std::vector<std::string> StartLines(const std::string& video);

// A person who follows a fixed script (korvel-replay lines; blank lines,
// comments, expect-status and screenshot lines are passed over).
NextAction FollowScript(const std::string& script_text);

// The drawn text a script line "choose TEXT" would click, when there is exactly
// such a text on the screen now (TEXT as UTF-8).
bool CanChoose(const VirtualPC& pc, const std::string& utf8_text);

// A click on the middle of the menu-bar entry (0 Create ... 5 Exit), for when
// its text cannot be read (a paint stroke may plot over the bar); nothing
// before the bar was first drawn.
std::optional<std::string> ClickOnBarEntry(int entry);

// The out-of-memory box's first row, as drawn.
extern const char* const kOutOfMemoryRow;
