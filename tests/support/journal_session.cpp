// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/journal_session.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "files/file.h"
#include "platform/dosdir.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/heap.h"
#include "platform/pc.h"
#include "platform/user_folders.h"
#include "shell/drawing.h"
#include "shell/shell.h"
#include "support/cad_bytes.h"

namespace {

// Keeps the journal in memory and notes the drawing at each line of input.
class WatchedJournal : public JournalOutput {
  public:
    // Keeps the journal's text and, after each input line, the drawing as a file would hold it.
    explicit WatchedJournal(JournalRecording* recording) : recording_(recording) {}

    void Append(std::string_view text, bool) override {
        recording_->journal.append(text);
        const size_t blank = text.find(' ');
        // The verb is the word after the first space; for example, "@12 press 1" gives "press".
        const std::string_view verb = text.substr(blank + 1, text.find(' ', blank + 1) - blank - 1);
        // Only lines starting with '@' whose verb is move, press, release or key count as input
        // turns.
        if (text[0] == '@' &&
            (verb == "move" || verb == "press" || verb == "release" || verb == "key")) {
            // The turn's end is the journal length with this line included, paired with the
            // drawing at the moment the line was written.
            recording_->turns.push_back({recording_->journal.size(), DrawingFileBytes()});
        }
    }

  private:
    JournalRecording* recording_;
};

}  // namespace

// Writes the drawing through the file writer into memory; a header whose object count is 0 gives
// an empty string.
std::string DrawingFileBytes() {
    std::string bytes;
    WriteObjectFile(DosOpenMemoryWrite(&bytes), &shell.Si);
    if (HeaderOf(bytes).count == 0) return "";
    return bytes;
}

JournalRecording RecordSession(const std::string& script_text, const std::string& video,
                               bool mouse) {
    JournalRecording recording;
    Script script;
    std::string error;
    if (!ParseScript(script_text, "session", &script, &error)) {
        ADD_FAILURE() << error;
        return recording;
    }
    HeadlessFrontEnd front_end;
    front_end.SetConsoleStream(nullptr);
    front_end.Queue(script);
    VirtualPC pc;
    pc.front_end = &front_end;
    pc.mouse.driver_present = mouse;
    if (!VideoIdForName(video, &pc.video_id)) ADD_FAILURE() << "unknown display " << video;
    WatchedJournal output(&recording);
    // The recorder's header records the program version, display, mouse and current folder, which
    // a replay needs to match this run.
    JournalRecorder recorder(&output, {KORVEL_VERSION, pc.video_id, mouse, CurrentFolder()});
    pc.journal = &recorder;
    VirtualPC* previous = InstallPC(&pc);
    // A run ends by returning, by the program asking to exit, or by the front end stopping; only
    // the stop sets stopped.
    try {
        recording.exit_code = KorvelMain();
    } catch (const ProgramExitRequest& request) {
        recording.exit_code = request.code;
    } catch (const PlatformStop& stop) {
        recording.exit_code = stop.code;
        recording.stopped = true;
        // Only a script that ran out with the program waiting is a whole session.
        if (stop.code != 2) ADD_FAILURE() << stop.what();
    }
    pc.journal = nullptr;
    // The final drawing is read while the session's PC is still installed.
    recording.drawing = DrawingFileBytes();
    InstallPC(previous);
    // Resetting the program and releasing the heap lets the next run start from a clean state.
    ResetProgram();
    HeapReleaseAll();
    return recording;
}

InProcessReplay ReplayInProcess(const std::string& journal) {
    InProcessReplay replay;
    ProgramEntry program;
    program.main = KorvelMain;
    program.reset = ResetProgram;
    // The recovery writer keeps the drawing in memory. It names the file only when the drawing has
    // objects, leaving the name empty otherwise, and always reports success.
    program.write_recovery = [&replay](char* name, int size) {
        replay.drawing = DrawingFileBytes();
        std::snprintf(name, size, "%s", replay.drawing.empty() ? "" : "KORVEL-RECOVERY-1.CAD");
        return true;
    };
    replay.result = ReplayJournal(journal, KORVEL_VERSION, program);
    return replay;
}

void AtTheTitlePage(const std::vector<std::string>& notice,
                    const std::function<void(const VirtualPC& pc)>& look) {
    HeadlessFrontEnd front_end;
    front_end.SetConsoleStream(nullptr);
    VirtualPC pc;
    pc.front_end = &front_end;
    pc.console_notice = notice;
    VirtualPC* previous = InstallPC(&pc);
    // The title page waits for Enter with no script queued, so a PlatformStop ends the run.
    try {
        KorvelMain();
    } catch (const PlatformStop&) {
        // the title page waits for Enter, which never comes
    }
    InstallPC(previous);
    // look runs after the previous PC is restored but before the reset, so it sees the title
    // page's screen and state.
    look(pc);
    ResetProgram();
    HeapReleaseAll();
}
