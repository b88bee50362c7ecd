// SPDX-License-Identifier: GPL-2.0-or-later
// The command line: help, and every kind of bad usage ending with status 2
// and a reason on standard error, before any file is touched.
#include <gtest/gtest.h>

#include "cad/cad_runner.h"

namespace {

// Each of the four ways to ask for help must exit with status 0. Each must print a text on
// standard output that names every command, the main options and the phrase "exit status", and
// leave standard error empty. The last form shows that help after a command name gives the same
// full text.
TEST(KorvelCadUsage, HelpNamesEveryCommandAndTheExitStatuses) {
    ScratchDirectory dir;
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"help"}, {"render", "--help"}}) {
        const CadRun run = RunCad(args, dir.path());
        // args[0] tells which form failed; for the "render --help" case the label reads "render".
        ASSERT_EQ(run.exit_code, 0) << args[0] << run.err;
        for (const char* word :
             {"info",     "check",     "render",  "svg",    "pdf",     "animate",    "dxf",
              "mesh",     "import",    "--json",  "--mode", "--light", "--hidden",   "--paper",
              "--cycles", "--unit-mm", "--scale", "icon",   "--size",  "exit status"}) {
            // Only presence is checked, as a substring, so neither the order nor the layout of the
            // help text is fixed by this test.
            EXPECT_NE(run.out.find(word), std::string::npos) << word;
        }
        EXPECT_EQ(run.err, "");
    }
}

// Every case must exit with status 2. Standard error must hold the case's reason and the usage
// line, and standard output must stay empty. After all cases the directory must still hold only
// the drawing that was put there.
TEST(KorvelCadUsage, BadUsageExitsWithTwoAndSaysWhy) {
    ScratchDirectory dir;
    // A readable drawing exists, so a case can fail only on its arguments; "a.dxf" in the import
    // cases is never created, so those refusals must come before the DXF file would be opened.
    dir.Write("A.CAD", FixtureBytes("SAMPLE.CAD"));
    struct Case {
        std::vector<std::string> args;
        // Matched as a substring of standard error, so the full message may say more around it.
        const char* reason;
    };
    // The joined form "--mode=herc" is refused like the split form, so both spellings reach the
    // same mode check. Numbers are checked for shape and range: "--cycles" refuses both 0 and
    // "2x", and "--size" refuses 8 and 2000 outside 16 to 1024. "-o -" for mesh needs an explicit
    // format, and even then gltf is refused there.
    const Case cases[] = {
        {{}, "no command"},
        {{"draw", "A.CAD"}, "unknown command \"draw\""},
        {{"info"}, "needs a drawing file"},
        {{"check", "--json", "A.CAD"}, "check has no option --json"},
        {{"info", "--light", "A.CAD"}, "info has no option --light"},
        {{"render", "A.CAD"}, "needs -o OUT"},
        {{"render", "A.CAD", "A.CAD", "-o", "x.png"}, "takes one drawing file"},
        {{"render", "A.CAD", "-o"}, "-o needs a value"},
        {{"render", "A.CAD", "-o", "x.png", "--mode", "hercules"}, "unknown mode \"hercules\""},
        {{"render", "A.CAD", "-o", "x.png", "--mode=herc"}, "unknown mode \"herc\""},
        {{"svg", "A.CAD", "--mode", "ega", "-o", "x.svg"}, "svg has no option --mode"},
        {{"svg", "-o", "x.svg"}, "needs a drawing file"},
        {{"pdf", "A.CAD"}, "pdf needs -o OUT"},
        {{"pdf", "A.CAD", "-o", "x.pdf", "--paper", "a3"}, "unknown paper \"a3\" (a4 or letter)"},
        {{"pdf", "A.CAD", "-o", "x.pdf", "--portrait", "--landscape"}, "not both"},
        {{"pdf", "A.CAD", "-o", "x.pdf", "--light", "--dark"}, "not both"},
        {{"pdf", "A.CAD", "-o", "x.pdf", "--mode", "ega"}, "pdf has no option --mode"},
        {{"render", "A.CAD", "-o", "x.png", "--dark"}, "render has no option --dark"},
        {{"animate", "A.CAD"}, "animate needs -o OUT"},
        {{"animate", "A.CAD", "A.CAD", "-o", "x.gif"}, "animate takes one drawing file"},
        {{"animate", "A.CAD", "-o", "x.gif", "--cycles", "0"}, "--cycles needs a whole number"},
        {{"animate", "A.CAD", "-o", "x.gif", "--cycles", "2x"}, "--cycles needs a whole number"},
        {{"animate", "A.CAD", "-o", "x.gif", "--mode", "herc"}, "unknown mode \"herc\""},
        {{"animate", "A.CAD", "-o", "x.gif", "--light"}, "animate has no option --light"},
        {{"icon", "A.CAD", "-o", "x.ico"}, "icon writes OUT.svg or OUT.png"},
        {{"icon", "A.CAD", "-o", "x.png", "--size", "8"}, "--size needs a whole number of pixels"},
        {{"icon", "A.CAD", "-o", "x.png", "--size", "2000"}, "from 16 to 1024"},
        {{"dxf", "A.CAD"}, "needs -o OUT"},
        {{"mesh", "A.CAD", "-o", "x.vrml"}, "cannot tell the mesh format of \"x.vrml\""},
        {{"mesh", "A.CAD", "-o", "-"}, "mesh to standard output needs --format"},
        {{"mesh", "A.CAD", "-o", "-", "--format", "gltf"}, "write .glb to standard output"},
        {{"mesh", "A.CAD", "-o", "x.obj", "--format", "3ds"}, "unknown mesh format \"3ds\""},
        {{"mesh", "A.CAD", "-o", "x.obj", "--unit-mm", "0"}, "--unit-mm needs a number"},
        {{"import", "-o", "x.CAD"}, "import needs a DXF file"},
        {{"import", "a.dxf", "-o", "x.CAD", "--fit", "--scale", "2"}, "--fit or --scale, not both"},
        {{"import", "a.dxf", "-o", "x.CAD", "--scale", "-1"}, "--scale needs a number"},
        {{"import", "a.dxf", "-o", "x.CAD", "--mode", "herc"}, "unknown mode \"herc\""},
        {{"import", "a.dxf", "-o", "x.CAD", "--light"}, "import has no option --light"},
    };
    for (const Case& c : cases) {
        const CadRun run = RunCad(c.args, dir.path());
        // The empty command line has no args[0], so it is labelled "(none)" in failure messages.
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(run.exit_code, 2) << shown;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << shown << ": " << run.err;
        // A refusal must also print the usage line, not only the reason.
        EXPECT_NE(run.err.find("usage: korvel-cad"), std::string::npos) << shown;
        EXPECT_EQ(run.out, "") << shown;
    }
    // Nothing was written for a refused command line.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"A.CAD"});
}

TEST(KorvelCadUsage, OptionsMayFollowTheFileAndDoubleDashEndsThem) {
    ScratchDirectory dir;
    // The drawing's name begins with '-', so it can only be given as a file after "--".
    dir.Write("-odd.CAD", FixtureBytes("EGA.CAD"));
    // Options come before the file here, and "--" ends them, so "-odd.CAD" is taken as the
    // drawing.
    const CadRun run = RunCad({"svg", "-o", "out.svg", "--light", "--", "-odd.CAD"}, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(dir.Exists("out.svg"));
    // "--output=x.png" is the long, joined form of -o; the run is refused before anything is
    // written.
    const CadRun joined =
        RunCad({"render", "-odd.CAD", "--mode=cga", "--output=x.png"}, dir.path());
    EXPECT_EQ(joined.exit_code, 2);  // "-odd.CAD" reads as an option without "--"
    const CadRun ended =
        RunCad({"render", "--mode=cga", "--output=x.png", "--", "-odd.CAD"}, dir.path());
    EXPECT_EQ(ended.exit_code, 0) << ended.err;
    // Since the joined run was refused, x.png can only come from this run, which shows that
    // --output names the output file.
    EXPECT_TRUE(dir.Exists("x.png"));
}

}  // namespace
