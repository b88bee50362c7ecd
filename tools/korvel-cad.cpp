// korvel-cad: drawing files from the command line -- what they hold, whether
// they are damaged, a picture of them as the program shows them, and an SVG
// for today's tools. It uses the program's own reader and renderer.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cad/cad_commands.h"

namespace {

constexpr const char* kUsage =
    "usage: korvel-cad info [--json] FILE...\n"
    "       korvel-cad check FILE...\n"
    "       korvel-cad render FILE -o OUT.png [--mode vga|ega|cga|mcga]\n"
    "       korvel-cad svg FILE -o OUT.svg [--light] [--no-clip]\n"
    "       korvel-cad --help | korvel-cad COMMAND --help\n";

constexpr const char* kHelp =
    "Inspects, checks and converts KORVEL drawing files (.CAD).\n"
    "\n"
    "commands:\n"
    "  info FILE...     the screen each file was saved on, its object count, and per\n"
    "                   object its kind, operation, points, points per side, bounds\n"
    "                   and whether an undo record follows; --json for JSON\n"
    "  check FILE...    reads each file as the program does and reports the first\n"
    "                   fault with its byte offset\n"
    "  render FILE      a PNG of the work area as the program shows it after loading\n"
    "                   FILE in the --mode given (vga by default), rescaled as the\n"
    "                   program rescales drawings saved on another screen\n"
    "  svg FILE         a standalone SVG in the pixels of the screen FILE was saved\n"
    "                   on: white on black, or black on white with --light; clipped\n"
    "                   to the work area unless --no-clip\n"
    "\n"
    "options:\n"
    "  -o, --output OUT   where render and svg write; - is standard output\n"
    "\n"
    "exit status: 0 success; 1 a damaged or unreadable file (reported on standard\n"
    "error with the file and the byte offset of the fault) or an output that could\n"
    "not be written; 2 bad usage.\n";

struct Arguments {
    std::string command;
    std::vector<std::string> files;
    std::string output;
    std::string mode = "vga";
    bool json = false;
    bool light = false;
    bool no_clip = false;
    bool help = false;
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "korvel-cad: %s\n%s", message.c_str(), kUsage);
    return kExitUsage;
}

bool TakesFlag(const std::string& command, const std::string& flag) {
    if (flag == "--json") return command == "info";
    if (flag == "--light" || flag == "--no-clip") return command == "svg";
    return false;
}

bool TakesValue(const std::string& command, const std::string& option) {
    if (option == "-o" || option == "--output") return command == "render" || command == "svg";
    if (option == "--mode") return command == "render";
    return false;
}

// Options may come before or after the files; "--" ends them, and both
// "--mode ega" and "--mode=ega" are understood. Returns an exit status for a
// usage error, or -1 to go on.
int ParseArguments(int argc, char** argv, Arguments* args) {
    bool options_ended = false;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
            args->files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
        } else if (arg == "-h" || arg == "--help") {
            args->help = true;
        } else if (TakesFlag(args->command, arg)) {
            if (arg == "--json") args->json = true;
            if (arg == "--light") args->light = true;
            if (arg == "--no-clip") args->no_clip = true;
        } else {
            std::string value;
            const size_t equals = arg.find('=');
            const bool joined = arg.rfind("--", 0) == 0 && equals != std::string::npos;
            const std::string option = joined ? arg.substr(0, equals) : arg;
            if (!TakesValue(args->command, option)) {
                return UsageError(args->command + " has no option " + option);
            }
            if (joined) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return UsageError(option + " needs a value");
            }
            if (option == "--mode") {
                args->mode = value;
            } else {
                args->output = value;
            }
        }
    }
    return -1;
}

int CheckCounts(const Arguments& args) {
    const std::string& command = args.command;
    if (args.files.empty()) return UsageError(command + " needs a drawing file");
    if (command == "render" || command == "svg") {
        if (args.files.size() > 1) return UsageError(command + " takes one drawing file");
        if (args.output.empty()) return UsageError(command + " needs -o OUT");
    }
    return -1;
}

int Run(const Arguments& args) {
    const std::string& file = args.files.empty() ? std::string() : args.files.front();
    if (args.command == "info") return RunInfo(args.files, args.json);
    if (args.command == "check") return RunCheck(args.files);
    if (args.command == "render") {
        CadMode mode;
        if (!CadModeForName(args.mode, &mode)) {
            return UsageError("unknown mode \"" + args.mode + "\" (vga, ega, cga or mcga)");
        }
        return RunRender(file, args.output, mode);
    }
    SvgOptions options;
    options.light = args.light;
    options.clip = !args.no_clip;
    return RunSvg(file, args.output, options);
}

bool IsCommand(const std::string& word) {
    return word == "info" || word == "check" || word == "render" || word == "svg";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return UsageError("no command given");
    const std::string first = argv[1];
    if (first == "-h" || first == "--help" || first == "help") {
        std::printf("%s\n%s", kUsage, kHelp);
        return kExitOk;
    }
    if (!IsCommand(first)) return UsageError("unknown command \"" + first + "\"");

    Arguments args;
    args.command = first;
    const int parse_status = ParseArguments(argc, argv, &args);
    if (args.help) {
        std::printf("%s\n%s", kUsage, kHelp);
        return kExitOk;
    }
    if (parse_status >= 0) return parse_status;
    const int count_status = CheckCounts(args);
    if (count_status >= 0) return count_status;
    return Run(args);
}
