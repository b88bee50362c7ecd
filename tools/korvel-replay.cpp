// korvel-replay: runs the whole program on the headless virtual PC, taking the
// user's actions from a script. Used by the end-to-end tests and for replaying
// a session from a bug report.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/frontend.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/heap.h"
#include "platform/pc.h"
#include "platform/screenshot.h"
#include "shell/shell.h"

namespace {

struct Options {
    std::string video = "vga";
    bool mouse = true;
    size_t heap_limit = 0;
    std::string trace_path;
    std::string screenshot_path;
    std::string script_path;
};

constexpr const char* kUsage =
    "usage: korvel-replay [--video vga|ega|mcga|cga|mono|vga+mono] [--no-mouse]\n"
    "                     [--heap-limit BYTES] [--trace FILE] [--screenshot FILE] SCRIPT\n";

bool Fail(const std::string& message) {
    std::fprintf(stderr, "korvel-replay: %s\n%s", message.c_str(), kUsage);
    return false;
}

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return Fail(arg + " needs a value");
            *out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--video") {
            if (!value(&options->video)) return false;
            uint32_t ignored;
            if (!VideoIdForName(options->video, &ignored))
                return Fail("unknown display \"" + options->video + "\"");
        } else if (arg == "--no-mouse") {
            options->mouse = false;
        } else if (arg == "--heap-limit") {
            if (!value(&text)) return false;
            char* end = nullptr;
            errno = 0;
            unsigned long long bytes = std::strtoull(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || errno != 0 || text[0] == '-')
                return Fail("--heap-limit needs a number of bytes");
            options->heap_limit = static_cast<size_t>(bytes);
        } else if (arg == "--trace") {
            if (!value(&options->trace_path)) return false;
        } else if (arg == "--screenshot") {
            if (!value(&options->screenshot_path)) return false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Fail("unknown option " + arg);
        } else if (options->script_path.empty()) {
            options->script_path = arg;
        } else {
            return Fail("only one script can run at a time");
        }
    }
    if (options->script_path.empty()) return Fail("no script given");
    return true;
}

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
    Options options;
    if (!ParseOptions(argc, argv, &options)) return 1;

    std::string text, error;
    if (!ReadFile(options.script_path, &text)) {
        std::fprintf(stderr, "%s:0: cannot read the script: %s\n", options.script_path.c_str(),
                     std::strerror(errno));
        return 1;
    }
    Script script;
    if (!ParseScript(text, options.script_path, &script, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    FILE* trace = nullptr;
    if (!options.trace_path.empty()) {
        trace = std::fopen(options.trace_path.c_str(), "w");
        if (trace == nullptr) {
            std::fprintf(stderr, "korvel-replay: %s: %s\n", options.trace_path.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }

    HeadlessFrontEnd front_end;
    front_end.Queue(script);
    front_end.SetTraceStream(trace);
    VirtualPC pc;
    pc.front_end = &front_end;
    VideoIdForName(options.video, &pc.video_id);
    pc.mouse.driver_present = options.mouse;
    InstallPC(&pc);
    HeapSetLimit(options.heap_limit);

    int code = 0;
    bool stopped = false;
    try {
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
    if (!stopped && front_end.PendingActions() > 0) {
        std::fprintf(stderr, "korvel-replay: %s:%d: the program ended before this action\n",
                     options.script_path.c_str(), front_end.NextActionLine());
    }
    front_end.Trace("exit " + std::to_string(code));
    if (!options.screenshot_path.empty() &&
        !PcSaveScreenshot(pc, options.screenshot_path, &error)) {
        std::fprintf(stderr, "korvel-replay: screenshot %s\n", error.c_str());
        if (code == 0) code = 1;
    }
    if (trace != nullptr) std::fclose(trace);
    InstallPC(nullptr);
    // A stopped program could not release what it held; do it for it, so leak
    // checkers report only the program's own leaks.
    if (stopped) HeapReleaseAll();
    return code;
}
