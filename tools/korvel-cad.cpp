// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-cad: drawing files from the command line -- what they hold, whether
// they are damaged, a picture of them as the program shows them, and an SVG
// for today's tools. It uses the program's own reader and renderer.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cad/cad_commands.h"
#include "cad/exchange_commands.h"
#include "platform/command_line.h"

namespace {

// Handed to CommandLine together with the help text and the usage exit status; its commands and
// options must match what DefineCommands registers.
constexpr const char* kUsage =
    "usage: korvel-cad info [--json] FILE...\n"
    "       korvel-cad check FILE...\n"
    "       korvel-cad render FILE -o OUT.png [--mode vga|ega|cga|mcga] [--hidden]\n"
    "       korvel-cad svg FILE -o OUT.svg [--light] [--no-clip] [--hidden]\n"
    "       korvel-cad pdf FILE... -o OUT.pdf [--paper a4|letter] [--portrait|--landscape]\n"
    "                  [--light|--dark] [--no-clip] [--hidden]\n"
    "       korvel-cad animate FILE -o OUT.gif [--mode vga|ega|cga|mcga] [--hidden]\n"
    "                  [--cycles N]\n"
    "       korvel-cad icon FILE -o OUT.svg|OUT.png [--size N] [--hidden]\n"
    "       korvel-cad dxf FILE -o OUT.dxf\n"
    "       korvel-cad mesh FILE -o OUT.obj|.stl|.ply|.gltf|.glb [--unit-mm X] [--format F]\n"
    "       korvel-cad import IN.dxf -o OUT.CAD [--mode vga|ega|cga|mcga] [--fit | --scale S]\n"
    "                  [--no-join]\n"
    "       korvel-cad --help | korvel-cad COMMAND --help | korvel-cad --version\n";

// Its command and option lists mirror kUsage and DefineCommands, so a new option belongs in all
// three places.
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
    "  pdf FILE...      a vector PDF with one page for each file, as a plotter draws\n"
    "                   it: the work area fitted to the page at the 4:3 shape of the\n"
    "                   screen it was saved on, thin black lines on white (white on\n"
    "                   black with --dark), a frame and a title block; A4 (or\n"
    "                   --paper letter), landscape unless --portrait\n"
    "  animate FILE     a looping GIF of what Objects, Animate shows of FILE in the\n"
    "                   --mode given: every object with a previous version flipping\n"
    "                   between it and its current one, a frame for each of the\n"
    "                   program's 50 ms phases, --cycles N times back and forth (1)\n"
    "  icon FILE        FILE's objects fitted into a square tile of the screen's\n"
    "                   black: a scalable SVG, or a PNG --size N pixels a side (256)\n"
    "  dxf FILE         a DXF for CAD programs in the pixels of the screen FILE was\n"
    "                   saved on, y upward: lines, polylines, points, and spun\n"
    "                   objects as polygon meshes, one layer per kind\n"
    "  mesh FILE        a 3-D mesh: spun objects as surfaces, other objects as lines\n"
    "                   and points where the format has them (OBJ, glTF); one pixel\n"
    "                   is --unit-mm millimetres (1); --format when -o is -\n"
    "  import IN.dxf    a drawing file from a DXF: lines, polylines, circles, arcs,\n"
    "                   ellipses, splines, points and blocks, fitted into the work\n"
    "                   area of --mode (vga) keeping its proportions, or --scale S\n"
    "                   pixels a unit; lines that meet are joined unless --no-join;\n"
    "                   what the program cannot draw is listed on standard error\n"
    "\n"
    "options:\n"
    "  -o, --output OUT   where a command writes; - is standard output\n"
    "  --hidden           render, svg, pdf, animate, icon: lines hidden behind spun surfaces\n"
    "                     and closed polygons are removed (the view looks along z)\n"
    "  --                 ends the options (for file names starting with -)\n"
    "  -h, --help         this help\n"
    "  --version          the version of korvel-cad\n"
    "\n"
    "exit status: 0 success; 1 a damaged or unreadable file (reported on standard\n"
    "error with the file and the byte offset of the fault), a drawing with nothing\n"
    "to animate or an output that could not be written; 2 bad usage.\n";

// One flat set of fields shared by every subcommand: the parser writes straight into them, and a
// field that a command does not register keeps its default. cycles and size stay as text so that
// ArgumentProblem can range-check them and Run can parse them again.
struct Arguments {
    std::string command;
    std::vector<std::string> files;
    std::string output;
    std::string mode = "vga";
    bool json = false;
    bool light = false;
    bool no_clip = false;
    bool hidden = false;
    std::string paper = "a4";
    bool portrait = false;
    bool landscape = false;
    bool dark = false;
    std::string cycles = "1";
    std::string size = "256";
    std::string format;
    // ArgumentProblem accepts only values strictly between 0 and 1e6.
    double unit_mm = 1.0;
    bool fit = false;
    // Empty unless --scale is given. Run fits whenever it is empty, so fit only matters to the
    // check that rejects both options together.
    std::optional<double> scale;
    bool no_join = false;
};

// More cycles than anyone watches; each is two frames of the whole work area.
constexpr int kMostCycles = 1000;

// from_chars takes no leading spaces or plus sign, an empty text fails, and the stop != end test
// rejects trailing text such as "12x". The number is written only on success, so a caller's
// default survives a failure.
bool ParseWholeNumber(const std::string& text, int least, int most, int* number) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    if (problem != std::errc() || stop != end || value < least || value > most) return false;
    *number = value;
    return true;
}

// Run calls this again on text that ArgumentProblem already accepted, so there its result is left
// unchecked.
bool ParseCycles(const std::string& text, int* cycles) {
    return ParseWholeNumber(text, 1, kMostCycles, cycles);
}

// Only text is folded to lower case, so end must be written in lower case: "PIC.SVG" matches
// ".svg". An empty end always matches.
bool EndsWith(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        const char c = text[text.size() - end.size() + i];
        if (std::tolower(static_cast<unsigned char>(c)) != end[i]) return false;
    }
    return true;
}

// What the icon's name asks for; false when it names neither kind.
bool IconFormatOf(const std::string& output, IconFormat* format) {
    if (EndsWith(output, ".svg")) {
        *format = IconFormat::kSvg;
    } else if (EndsWith(output, ".png")) {
        *format = IconFormat::kPng;
    } else {
        return false;
    }
    return true;
}

// Each command takes only its own options; files may come before or after
// them, and "--" ends the options. "help" is a command too, for habit's sake.
void DefineCommands(CLI::App& app, Arguments* args) {
    // Allows zero or one subcommand; a run with none still parses, and CommandProblem then reports
    // that no command was given.
    app.require_subcommand(0, 1);
    // "help" registers no options of its own; main answers it after CommandProblem has passed.
    app.add_subcommand("help");
    CLI::App* info = app.add_subcommand("info");
    info->add_flag("--json", args->json);
    app.add_subcommand("check");
    CLI::App* render = app.add_subcommand("render");
    render->add_option("--mode", args->mode);
    render->add_flag("--hidden", args->hidden);
    CLI::App* svg = app.add_subcommand("svg");
    svg->add_flag("--light", args->light);
    svg->add_flag("--no-clip", args->no_clip);
    svg->add_flag("--hidden", args->hidden);
    CLI::App* pdf = app.add_subcommand("pdf");
    pdf->add_option("--paper", args->paper);
    pdf->add_flag("--portrait", args->portrait);
    pdf->add_flag("--landscape", args->landscape);
    pdf->add_flag("--light", args->light);
    pdf->add_flag("--dark", args->dark);
    pdf->add_flag("--no-clip", args->no_clip);
    pdf->add_flag("--hidden", args->hidden);
    CLI::App* animate = app.add_subcommand("animate");
    animate->add_option("--mode", args->mode);
    animate->add_flag("--hidden", args->hidden);
    animate->add_option("--cycles", args->cycles);
    CLI::App* icon = app.add_subcommand("icon");
    icon->add_option("--size", args->size);
    icon->add_flag("--hidden", args->hidden);
    CLI::App* dxf = app.add_subcommand("dxf");
    CLI::App* mesh = app.add_subcommand("mesh");
    mesh->add_option("--format", args->format);
    mesh->add_option("--unit-mm", args->unit_mm);
    CLI::App* import = app.add_subcommand("import");
    import->add_option("--mode", args->mode);
    import->add_flag("--fit", args->fit);
    import->add_option("--scale", args->scale);
    import->add_flag("--no-join", args->no_join);
    // info and check write nothing, so only these eight commands get -o.
    for (CLI::App* command : {render, svg, pdf, animate, icon, dxf, mesh, import}) {
        command->add_option("-o,--output", args->output);
    }
    // Every listed subcommand, help included, gathers its positional words into the same files
    // list, which is why names may sit before or after options.
    for (CLI::App* command : app.get_subcommands({})) command->add_option("files", args->files);
}

// What the parser left over, worded for the user; empty when nothing was.
std::string CommandProblem(const CLI::App& app, Arguments* args) {
    // Top-level leftovers are checked first: a word that looks like an option gets the parser's
    // wording, and any other word is taken as a command name.
    if (const auto unknown = CommandLine::FirstUnknown(app)) {
        if (CommandLine::LooksLikeOption(*unknown)) return CommandLine::UnknownReason(*unknown);
        return "unknown command \"" + *unknown + "\"";
    }
    // At most one subcommand can be chosen, so the front one is the command.
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    if (chosen.empty()) return "no command given";
    const CLI::App& command = *chosen.front();
    // args->command is set only here, so ArgumentProblem and Run depend on this having run first.
    args->command = command.get_name();
    // Anything the chosen command did not take is reported as an option it lacks.
    if (const auto unknown = CommandLine::FirstUnknown(command)) {
        return args->command + " has no option " + CommandLine::OptionName(*unknown);
    }
    return "";
}

// Why the command cannot run with these arguments; empty when it can.
std::string ArgumentProblem(const Arguments& args, CadMode* mode, MeshFormat* mesh_format) {
    // Checks run in a fixed order and the first problem found wins: an svg with two files and no
    // -o reports the file count, not the missing output.
    const std::string& command = args.command;
    if (args.files.empty()) {
        return command + (command == "import" ? " needs a DXF file" : " needs a drawing file");
    }
    // info, check and pdf may take several files; every other command takes exactly one.
    const bool one_file = command == "render" || command == "svg" || command == "animate" ||
                          command == "icon" || command == "dxf" || command == "mesh" ||
                          command == "import";
    if (one_file && args.files.size() > 1) {
        return command + (command == "import" ? " takes one DXF file" : " takes one drawing file");
    }
    // pdf accepts several files but still needs an output, unlike info and check.
    if ((one_file || command == "pdf") && args.output.empty()) return command + " needs -o OUT";
    if (command == "pdf") {
        Paper paper;
        if (!PaperForName(args.paper, &paper)) {
            return "unknown paper \"" + args.paper + "\" (a4 or letter)";
        }
        if (args.portrait && args.landscape) return "pdf takes --portrait or --landscape, not both";
        if (args.light && args.dark) return "pdf takes --light or --dark, not both";
    }
    if (command == "animate") {
        int cycles = 0;
        if (!ParseCycles(args.cycles, &cycles)) {
            return "--cycles needs a whole number from 1 to " + std::to_string(kMostCycles);
        }
    }
    if (command == "icon") {
        IconFormat format;
        // The icon format comes from the output name's extension alone.
        if (!IconFormatOf(args.output, &format)) return "icon writes OUT.svg or OUT.png";
        int size = 0;
        if (!ParseWholeNumber(args.size, kSmallestIcon, kLargestIcon, &size)) {
            return "--size needs a whole number of pixels from " + std::to_string(kSmallestIcon) +
                   " to " + std::to_string(kLargestIcon);
        }
    }
    if (command == "mesh") {
        // The test is written as a negated range, so NaN also fails, since every comparison with
        // it is false.
        if (!(args.unit_mm > 0.0 && args.unit_mm < 1e6)) {
            return "--unit-mm needs a number of millimetres above 0";
        }
        // Returns at once: mesh has no mode to check, and MeshFormatProblem fills mesh_format.
        return MeshFormatProblem(args.output, args.format, mesh_format);
    }
    if (command == "import") {
        // Fitting is already the default when no scale is given, so --fit exists only to make this
        // pairing an error.
        if (args.fit && args.scale) return "import takes --fit or --scale, not both";
        if (args.scale && !(std::isfinite(*args.scale) && *args.scale > 0.0)) {
            return "--scale needs a number of pixels above 0";
        }
    }
    // Only these commands register --mode. For the rest, mode keeps the kVga that main set.
    if ((command == "render" || command == "animate" || command == "import") &&
        !CadModeForName(args.mode, mode)) {
        return "unknown mode \"" + args.mode + "\" (vga, ega, cga or mcga)";
    }
    return "";
}

// Expects ArgumentProblem to have passed: files.front() and the unchecked second parses of cycles
// and size rely on it.
int Run(const Arguments& args, CadMode mode, MeshFormat mesh_format) {
    if (args.command == "info") return RunInfo(args.files, args.json);
    if (args.command == "check") return RunCheck(args.files);
    if (args.command == "render")
        return RunRender(args.files.front(), args.output, mode, args.hidden);
    if (args.command == "animate") {
        AnimateOptions options;
        options.mode = mode;
        options.hidden = args.hidden;
        // Cannot fail here, because ArgumentProblem accepted the same text.
        ParseCycles(args.cycles, &options.cycles);
        return RunAnimate(args.files.front(), args.output, options);
    }
    if (args.command == "pdf") {
        PdfOptions options;
        PaperForName(args.paper, &options.paper);
        // Landscape unless --portrait, so --landscape only takes part in the conflict check. pdf's
        // --light is likewise read only there, since only dark is passed on.
        options.landscape = !args.portrait;
        options.dark = args.dark;
        options.clip = !args.no_clip;
        options.hidden = args.hidden;
        options.creator = std::string("korvel-cad ") + KORVEL_VERSION;
        return RunPdf(args.files, args.output, options);
    }
    if (args.command == "icon") {
        IconOptions options;
        IconFormatOf(args.output, &options.format);
        ParseWholeNumber(args.size, kSmallestIcon, kLargestIcon, &options.size);
        options.hidden = args.hidden;
        return RunIcon(args.files.front(), args.output, options);
    }
    if (args.command == "dxf") return RunDxf(args.files.front(), args.output);
    if (args.command == "mesh") {
        return RunMesh(args.files.front(), args.output, mesh_format, args.unit_mm);
    }
    if (args.command == "import") {
        ImportRequest request;
        request.mode = mode;
        // Any run without --scale fits, whether or not --fit was given; the 1.0 only fills scale
        // in that case.
        request.fit = !args.scale.has_value();
        request.scale = args.scale.value_or(1.0);
        request.join = !args.no_join;
        return RunImport(args.files.front(), args.output, request);
    }
    // svg is the only command left: help returned in main, and each other registered command
    // returned above.
    SvgOptions options;
    options.light = args.light;
    options.clip = !args.no_clip;
    options.hidden = args.hidden;
    return RunSvg(args.files.front(), args.output, options);
}

}  // namespace

// The steps run in order: define, parse, report leftovers, answer help, check arguments, run. Each
// usage problem leaves through UsageError.
int main(int argc, char** argv) {
    CommandLine command_line("korvel-cad", kUsage, kHelp, kExitUsage);
    Arguments args;
    DefineCommands(command_line.app(), &args);
    // A status from Parse ends the run at once; an empty result lets the checks below go on.
    if (const auto status = command_line.Parse(argc, argv)) return *status;
    std::string problem = CommandProblem(command_line.app(), &args);
    if (!problem.empty()) return command_line.UsageError(problem);
    if (args.command == "help") return command_line.PrintHelp();
    CadMode mode = CadMode::kVga;
    MeshFormat mesh_format = MeshFormat::kObj;
    // mode and mesh_format keep their starting values for commands whose checks do not set them.
    problem = ArgumentProblem(args, &mode, &mesh_format);
    if (!problem.empty()) return command_line.UsageError(problem);
    return Run(args, mode, mesh_format);
}
