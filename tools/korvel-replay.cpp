// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-replay: runs the whole program on the headless virtual PC, taking the
// user's actions from a script. Used by the end-to-end tests and for replaying
// a session from a bug report.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/heap.h"
#include "platform/journal.h"
#include "platform/pc.h"
#include "platform/screenshot.h"
#include "record/output_file.h"
#include "record/recording_front_end.h"
#include "shell/shell.h"

namespace {

// The settings a run uses once OptionsProblem has checked the command line. With --journal, main
// replaces video and mouse with what the journal recorded.
struct Options {
    std::string video = "vga";
    bool mouse = true;
    size_t heap_limit = 0;
    std::string trace_path;
    std::string screenshot_path;
    std::string record_path;
    std::string script_path;  // empty: a journal alone
    std::string journal_path;
};

constexpr const char* kUsage =
    "usage: korvel-replay [--video vga|ega|mcga|cga|mono|vga+mono] [--no-mouse]\n"
    "                     [--heap-limit BYTES] [--trace FILE] [--screenshot FILE]\n"
    "                     [--record FILE.gif] SCRIPT\n"
    "       korvel-replay --journal FILE [--heap-limit BYTES] [--trace FILE]\n"
    "                     [--screenshot FILE] [--record FILE.gif] [SCRIPT]\n"
    "       korvel-replay --help | korvel-replay --version\n";

constexpr const char* kHelp =
    "Runs KORVEL on a virtual PC without a window, taking the user's actions from\n"
    "SCRIPT, one a line (key, type, move, click, press, release, choose, wait,\n"
    "screenshot, expect-status).\n"
    "\n"
    "options:\n"
    "  --video DISPLAY     what display detection finds (default vga)\n"
    "  --no-mouse          no mouse driver answers\n"
    "  --heap-limit BYTES  the program's heap blocks beyond this total fail\n"
    "  --trace FILE        one line per event: status, tone, exit\n"
    "  --screenshot FILE   a PNG of the screen when the run ends\n"
    "  --record FILE.gif   an animated GIF of the whole session as the window shows\n"
    "                      it: a frame whenever the screen changes, timed by the\n"
    "                      program's clock (wait MS lines set the pace)\n"
    "  --journal FILE      play the session a journal of KORVEL holds first (with\n"
    "                      its display and mouse), then SCRIPT if one is given\n"
    "  -h, --help          this help\n"
    "  --version           the version of korvel-replay\n"
    "\n"
    "exit status: the program's own (0); 1 bad usage or an unusable script or\n"
    "journal; 2 the script (or journal) ran out while the program still waited;\n"
    "3 an expect-status failed.\n";

// Passed to CommandLine as the status for a bad command line. It matches the help's "1 bad usage".
constexpr int kExitUsage = 1;

// Raw values that OptionsProblem checks before anything reaches Options. The heap limit stays text
// so a non-number can be rejected with its own message. Scripts form a vector so that a second
// script is caught rather than silently taken.
struct Arguments {
    bool no_mouse = false;
    std::string heap_limit;
    std::vector<std::string> scripts;
};

void DefineOptions(CLI::App& app, Options* options, Arguments* args) {
    app.add_option("--video", options->video);
    app.add_flag("--no-mouse", args->no_mouse);
    app.add_option("--heap-limit", args->heap_limit);
    app.add_option("--trace", options->trace_path);
    app.add_option("--screenshot", options->screenshot_path);
    app.add_option("--record", options->record_path);
    app.add_option("--journal", options->journal_path);
    app.add_option("script", args->scripts);
}

// Why the parsed command line cannot be used; empty when it can.
std::string OptionsProblem(const CLI::App& app, const Arguments& args, Options* options) {
    if (const auto unknown = CommandLine::FirstUnknown(app))
        return CommandLine::UnknownReason(*unknown);
    // Only the check matters here: main looks the name up again when it sets pc.video_id.
    uint32_t ignored;
    if (!VideoIdForName(options->video, &ignored)) {
        return "unknown display \"" + options->video + "\"";
    }
    // strtoull takes a leading '-' and negates the result, so "-1" would become a huge limit; the
    // text[0] check stops that. "12k" leaves end at 'k' and fails. A value past unsigned long long
    // sets errno to ERANGE and fails. "4096" gives 4096.
    if (app.count("--heap-limit") > 0) {
        const std::string& text = args.heap_limit;
        char* end = nullptr;
        errno = 0;
        unsigned long long bytes = std::strtoull(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || errno != 0 || text[0] == '-')
            return "--heap-limit needs a number of bytes";
        options->heap_limit = static_cast<size_t>(bytes);
    }
    options->mouse = !args.no_mouse;
    // A journal sets the display and mouse itself, so giving --video at all is refused, even
    // "--video vga".
    const bool journal = app.count("--journal") > 0;
    if (journal && options->journal_path.empty()) return "--journal needs a file";
    if (journal && (app.count("--video") > 0 || args.no_mouse))
        return "a journal says itself which display and mouse its session had";
    // A script may be left out only when a journal supplies the input.
    if (args.scripts.empty() && !journal) return "no script given";
    if (args.scripts.size() > 1) return "only one script can run at a time";
    if (!args.scripts.empty()) options->script_path = args.scripts.front();
    return "";
}

// Binary mode keeps the bytes as they are. An empty file gives empty text and true. On failure,
// the caller reports errno.
bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream content;
    content << file.rdbuf();
    *text = content.str();
    return !file.bad();
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine command_line("korvel-replay", kUsage, kHelp, kExitUsage);
    Options options;
    Arguments args;
    DefineOptions(command_line.app(), &options, &args);
    // Parse returns a status when the run should end at once, for example after --help. main exits
    // with it unchanged.
    if (const auto status = command_line.Parse(argc, argv)) return *status;
    const std::string problem = OptionsProblem(command_line.app(), args, &options);
    if (!problem.empty()) return command_line.UsageError(problem);

    // The same buffers serve the script and then the journal; the script has already been parsed
    // by the time the journal is read.
    std::string text, error;
    Script script;
    if (!options.script_path.empty()) {
        if (!ReadFile(options.script_path, &text)) {
            std::fprintf(stderr, "%s:0: cannot read the script: %s\n", options.script_path.c_str(),
                         std::strerror(errno));
            return 1;
        }
        if (!ParseScript(text, options.script_path, &script, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    Journal journal;
    if (!options.journal_path.empty()) {
        const std::string& path = options.journal_path;
        if (!ReadFile(path, &text)) {
            std::fprintf(stderr, "%s:0: cannot read the journal: %s\n", path.c_str(),
                         std::strerror(errno));
            return 1;
        }
        if (!ParseJournal(text, &journal, &error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        // A journal is replayed only by the same KORVEL version that wrote it.
        if (journal.start.program != KORVEL_VERSION) {
            std::fprintf(stderr, "%s: written by KORVEL %s; this is %s\n", path.c_str(),
                         journal.start.program.c_str(), KORVEL_VERSION);
            return 1;
        }
    }
    // Built even without --journal, from an empty Journal. It is used only when PlayJournal is
    // called.
    JournalPlayer player(journal, options.journal_path);

    // Opened before the run so every event is written to it. "w" empties an existing file.
    FILE* trace = nullptr;
    if (!options.trace_path.empty()) {
        trace = std::fopen(options.trace_path.c_str(), "w");
        if (trace == nullptr) {
            std::fprintf(stderr, "korvel-replay: %s: %s\n", options.trace_path.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }

    // A recording looks at the screen at every turn; without one, nothing does.
    RecordingFrontEnd* recording = nullptr;
    // RecordingFrontEnd is held through its HeadlessFrontEnd base. The raw recording pointer keeps
    // access to its recorder after the run.
    std::unique_ptr<HeadlessFrontEnd> front_end_owner;
    if (options.record_path.empty()) {
        front_end_owner = std::make_unique<HeadlessFrontEnd>();
    } else {
        auto recording_front_end = std::make_unique<RecordingFrontEnd>();
        recording = recording_front_end.get();
        front_end_owner = std::move(recording_front_end);
    }
    HeadlessFrontEnd& front_end = *front_end_owner;
    if (!options.script_path.empty()) front_end.Queue(script);
    front_end.SetTraceStream(trace);
    VirtualPC pc;
    pc.front_end = &front_end;
    // The result is ignored because OptionsProblem already accepted this name.
    VideoIdForName(options.video, &pc.video_id);
    pc.mouse.driver_present = options.mouse;
    // These assignments run after the options' display and mouse are set, so the journal's values
    // win.
    if (!options.journal_path.empty()) {
        front_end.PlayJournal(&player, options.journal_path);
        pc.replay = &player;
        pc.video_id = journal.start.video_id;
        pc.mouse.driver_present = journal.start.mouse;
    }
    // The PC is installed and the heap limit set before KorvelMain runs. The PC is removed only
    // after the screenshot and recording have read it.
    InstallPC(&pc);
    HeapSetLimit(options.heap_limit);

    int code = 0;
    bool stopped = false;
    try {
        // A ProgramExitRequest carries the program's own exit code. A PlatformStop carries the
        // code of a run the platform halted, such as 2 when the input ran out, per the help.
        // stdout is flushed first so the program's output comes before the message.
        code = KorvelMain();
    } catch (const ProgramExitRequest& request) {
        code = request.code;
    } catch (const PlatformStop& stop) {
        std::fflush(stdout);
        std::fprintf(stderr, "korvel-replay: %s\n", stop.what());
        code = stop.code;
        stopped = true;
    }
    std::fflush(stdout);
    front_end.StopTone(pc);
    // Unused input is reported only for a run that ended by itself. Journal input is checked
    // before the script's, since the journal plays first. Neither report changes the exit code.
    if (!stopped && front_end.PlayingJournal() && !player.Done()) {
        std::fprintf(stderr, "korvel-replay: %s: line %d: the program ended before this input\n",
                     options.journal_path.c_str(), journal.turns[player.NextTurnIndex()].line);
    } else if (!stopped && front_end.PendingActions() > 0) {
        std::fprintf(stderr, "korvel-replay: %s:%d: the program ended before this action\n",
                     options.script_path.c_str(), front_end.NextActionLine());
    }
    // Written while the trace file is still open; it closes at the end of main.
    front_end.Trace("exit " + std::to_string(code));
    // A failed screenshot turns a successful run into status 1 but keeps a nonzero code from the
    // program.
    if (!options.screenshot_path.empty() &&
        !PcSaveScreenshot(pc, options.screenshot_path, &error)) {
        std::fprintf(stderr, "korvel-replay: screenshot %s\n", error.c_str());
        if (code == 0) code = 1;
    }
    if (recording != nullptr) {
        std::string gif;
        // NowMs, the program's clock at the end, lets the recorder time the last frame.
        if (!recording->recorder().Finish(pc, front_end.NowMs(), &gif, &error) ||
            !WriteFileWhole(options.record_path, gif, &error)) {
            std::fprintf(stderr, "korvel-replay: record %s: %s\n", options.record_path.c_str(),
                         error.c_str());
            if (code == 0) code = 1;
        }
    }
    if (trace != nullptr) std::fclose(trace);
    InstallPC(nullptr);
    // A stopped program could not release what it held; do it for it, so leak
    // checkers report only the program's own leaks.
    if (stopped) HeapReleaseAll();
    return code;
}
