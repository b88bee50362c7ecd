// SPDX-License-Identifier: GPL-2.0-or-later
// The `korvel` program: the drawing program on a virtual PC shown in a window.

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "files/file.h"
#include "platform/command_line.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/journal_store.h"
#include "platform/pc.h"
#include "platform/sdl/window_frontend.h"
#include "platform/user_folders.h"
#include "shell/shell.h"

namespace {

constexpr uint32_t kVgaOnColourDisplay = 0x0505;  // subsystem 5 (VGA), display 5

constexpr const char* kUsage =
    "usage: korvel [--drawings DIR | --documents] [--help | --version]\n";
constexpr const char* kHelp =
    "Opens KORVEL, the drawing program, in a window. Drawings are kept as NAME.CAD\n"
    "in the drawings folder: the current directory unless told otherwise.\n"
    "\n"
    "options:\n"
    "  --drawings DIR  keep the drawings in DIR\n"
    "  --documents     keep them in the KORVEL folder of your documents folder,\n"
    "                  made on first start with the sample drawings in it\n"
    "  -h, --help      this help\n"
    "  --version       the version of korvel\n"
    "\n"
    "exit status: the program's own (0); 1 no window could be opened or the drawings\n"
    "folder could not be used; 2 bad usage.\n";
constexpr int kExitUsage = 2;

#ifndef KORVEL_SAMPLES_DIR
#define KORVEL_SAMPLES_DIR ""
#endif

// Enters the drawings folder the command line names; false (reported) when it
// cannot be used.
bool EnterDrawings(const std::string& drawings, bool documents) {
    if (drawings.empty() && !documents) return true;
    std::string folder = drawings;
    std::string samples;
    if (documents) {
        const std::string parent = UserDocumentsFolder();
        if (parent.empty()) {
            std::fprintf(stderr, "korvel: no home folder to keep drawings in\n");
            return false;
        }
        folder = parent + "/KORVEL";
        samples = InstalledSamplesFolder(KORVEL_SAMPLES_DIR);
    }
    std::string error;
    if (!EnterDrawingsFolder(folder, samples, &error)) {
        std::fprintf(stderr, "korvel: %s\n", error.c_str());
        return false;
    }
    return true;
}

void StopOnSignal(int) {
    WindowFrontEnd::RequestStopFromSignal();
}

// The last line the program left on the text console.
std::string LastConsoleLine(const VirtualPC& pc) {
    const std::string text = PcConsoleText(pc);
    size_t end = text.find_last_not_of("\n");
    if (end == std::string::npos) return "";
    const size_t begin = text.rfind('\n', end);
    return text.substr(begin == std::string::npos ? 0 : begin + 1, end + 1 - (begin + 1));
}

// Stopped from outside (window closed, signal): the exit line, and where the
// drawing went.
void ReportStop(const WindowFrontEnd& window) {
    std::printf("%s\n", ExitLine().c_str());
    if (window.recovery_failed()) {
        std::printf("The drawing was NOT saved.\n");
        std::fprintf(stderr, "korvel: the drawing could not be saved to a recovery file\n");
    } else if (!window.recovery_name().empty()) {
        std::printf("The drawing was saved in %s\n", window.recovery_name().c_str());
    }
    std::fflush(stdout);
}

// ended_well: the session ended as the user meant it to, so its journal
// has done its work.
int RunProgram(WindowFrontEnd& window, bool* ended_well) {
    *ended_well = false;
    try {
        const int code = KorvelMain();
        *ended_well = true;
        return code;
    } catch (const ProgramExitRequest& request) {
        if (window.close_reason() != CloseReason::kNone) ReportStop(window);
        // Stopped by a signal and not saved: the journal keeps the drawing
        // for the next start. Closing the window again after a failed save is
        // the user's choice to leave without it.
        *ended_well = !(window.recovery_failed() && window.close_reason() == CloseReason::kSignal);
        return request.code;
    } catch (const PlatformStop& stop) {
        std::fprintf(stderr, "korvel: %s\n", stop.what());
        return stop.code;
    }
}

// The program as the journal's replay needs it.
ProgramEntry KorvelProgram() {
    return {KorvelMain, ResetProgram, WriteRecoveryDrawing};
}

// A session that ended without saving left its journal: its drawing is saved
// before this one starts, and the user is told on the title page.
std::vector<std::string> RecoverLostSessions(const std::string& journals) {
    if (journals.empty()) return {};
    const std::vector<std::string> lines =
        RecoverOrphanJournals(journals, KORVEL_VERSION, KorvelProgram());
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine command_line("korvel", kUsage, kHelp, kExitUsage);
    std::string drawings;
    bool documents = false;
    command_line.app().add_option("--drawings", drawings);
    command_line.app().add_flag("--documents", documents);
    if (const auto status = command_line.Parse(argc, argv)) return *status;
    if (const auto unknown = CommandLine::FirstUnknown(command_line.app())) {
        return command_line.UsageError(CommandLine::UnknownReason(*unknown));
    }
    if (!drawings.empty() && documents) {
        return command_line.UsageError("--drawings and --documents name two folders");
    }
    if (!EnterDrawings(drawings, documents)) return 1;
    const std::string journals = JournalFolder();
    std::vector<std::string> notices = RecoverLostSessions(journals);

    WindowFrontEnd window;
    std::string error;
    if (!window.Open(&error)) {
        std::fprintf(stderr, "korvel: %s\n", error.c_str());
        return 1;
    }
    static VirtualPC pc;
    pc.front_end = &window;
    pc.video_id = kVgaOnColourDisplay;
    pc.mouse.driver_present = true;
    InstallPC(&pc);
    pc.console_notice = std::move(notices);
    window.SetRecoveryWriter(WriteRecoveryDrawing);
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);

    const JournalStart start{KORVEL_VERSION, pc.video_id, pc.mouse.driver_present, CurrentFolder()};
    std::unique_ptr<JournalFile> journal = JournalFile::Create(journals, start, &error);
    if (journal != nullptr) {
        pc.journal = &journal->recorder();
    } else {
        std::fprintf(stderr,
                     "korvel: no journal can be kept (%s); a crash would lose the drawing\n",
                     error.c_str());
    }

    bool ended_well = false;
    const int code = RunProgram(window, &ended_well);
    pc.journal = nullptr;
    if (journal != nullptr && ended_well) journal->Remove();
    // A run that never reached graphics left its exit line on the window's
    // console only; repeat it where the user can still read it.
    if (window.close_reason() == CloseReason::kNone && !window.graphics_left()) {
        const std::string line = LastConsoleLine(pc);
        if (!line.empty()) std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);
    InstallPC(nullptr);
    window.Close();
    return code;
}
