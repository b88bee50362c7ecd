// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-cad render: the picture equals the program's own screen after it
// loaded the same file in the same mode (stretched when the file was saved on
// another screen), and nothing is written for a damaged file.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/cad_runner.h"
#include "files/cad_format.h"
#include "support/replay_runner.h"

namespace {

struct RenderCase {
    const char* fixture;
    const char* mode;    // korvel-cad --mode and korvel-replay --video
    const char* letter;  // the key that picks the mode on the title page
};

// Loads the drawing through File/Load, closes the menu and takes a screenshot.
std::string LoadScript(const RenderCase& c) {
    return std::string("key Enter\nkey ") + c.letter +
           "\nkey Enter\nchoose Go For It Dude\nchoose File\nchoose Load\nchoose " + c.fixture +
           "\nchoose Done\nscreenshot loaded.png\nchoose Exit\nchoose Exit NOW\n";
}

// The work area of a screenshot: (4, 18) to (largest x - 4, largest y - 28).
RgbImage WorkArea(const RgbImage& screen) {
    return Crop(screen, 4, 18, screen.width - 5, screen.height - 29);
}

// Keeps both pictures where the test ran, so a difference can be looked at.
void KeepForLooking(const std::string& program_png, const std::string& render_png,
                    const std::string& name) {
    std::error_code ignored;
    std::filesystem::copy_file(program_png, "cad-render-" + name + "-PROGRAM.png",
                               std::filesystem::copy_options::overwrite_existing, ignored);
    std::filesystem::copy_file(render_png, "cad-render-" + name + "-ACTUAL.png",
                               std::filesystem::copy_options::overwrite_existing, ignored);
}

TEST(KorvelCadRender, EqualsTheProgramsWorkAreaAfterLoading) {
    const RenderCase cases[] = {
        {"SAMPLE.CAD", "vga", "V"},  {"SAMPLE.CAD", "ega", "E"}, {"SAMPLE.CAD", "cga", "C"},
        {"SAMPLE.CAD", "mcga", "M"}, {"EGA.CAD", "vga", "V"},    {"EGA.CAD", "ega", "E"},
    };
    ReplayRunner replay;
    for (const RenderCase& c : cases) {
        const std::string name = std::string(c.fixture) + "-" + c.mode;
        SCOPED_TRACE(name);
        const ReplayResult program = replay.Run(
            LoadScript(c),
            {.args = {"--video", c.mode}, .files = {{c.fixture, FixtureBytes(c.fixture)}}});
        ASSERT_EQ(program.exit_code, 0) << program.err;
        RgbImage screen;
        ASSERT_TRUE(ReadPng(program.directory + "/loaded.png", &screen));

        ScratchDirectory dir;
        dir.Write(c.fixture, FixtureBytes(c.fixture));
        const CadRun run =
            RunCad({"render", c.fixture, "--mode", c.mode, "-o", "out.png"}, dir.path());
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, "");
        RgbImage rendered;
        ASSERT_TRUE(ReadPng(dir.File("out.png"), &rendered));

        const RgbImage expected = WorkArea(screen);
        EXPECT_EQ(rendered.width, screen.width - 8);
        EXPECT_EQ(rendered.height, screen.height - 46);
        EXPECT_GT(LitPixels(expected), 500);  // the drawing is there, not two empty pictures
        if (rendered != expected) {
            KeepForLooking(program.directory + "/loaded.png", dir.File("out.png"), name);
            ADD_FAILURE() << "the render differs from the program's work area; see cad-render-"
                          << name << "-*.png";
        }
    }
}

// The program loads a file with bytes after the last counted object (it never
// reads them), and one whose coordinates overflow only when stretched to a
// screen other than the one asked for; render shows what the program shows,
// and refuses only where the program's reader does. check still names both.
TEST(KorvelCadRender, ShowsFilesTheProgramLoadsInTheAskedMode) {
    std::string trailing = FixtureBytes("SAMPLE.CAD") + "extra";
    std::string huge = FixtureBytes("EGA.CAD");
    EncodeCadFloat(3e38f, huge.data() + 84);  // y of the line's first point
    struct Case {
        const char* name;
        const std::string& bytes;
        RenderCase mode;
    };
    const Case cases[] = {
        {"TRAILING.CAD", trailing, {"TRAILING.CAD", "vga", "V"}},
        {"HUGE.CAD", huge, {"HUGE.CAD", "ega", "E"}},
        {"HUGE.CAD", huge, {"HUGE.CAD", "cga", "C"}},
    };
    ReplayRunner replay;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.mode.mode);
        const ReplayResult program = replay.Run(
            LoadScript(c.mode), {.args = {"--video", c.mode.mode}, .files = {{c.name, c.bytes}}});
        ASSERT_EQ(program.exit_code, 0) << program.err;
        RgbImage screen;
        ASSERT_TRUE(ReadPng(program.directory + "/loaded.png", &screen));

        ScratchDirectory dir;
        dir.Write(c.name, c.bytes);
        const CadRun run =
            RunCad({"render", c.name, "--mode", c.mode.mode, "-o", "out.png"}, dir.path());
        ASSERT_EQ(run.exit_code, 0) << run.err;
        RgbImage rendered;
        ASSERT_TRUE(ReadPng(dir.File("out.png"), &rendered));
        EXPECT_GT(LitPixels(rendered), 100);
        EXPECT_TRUE(rendered == WorkArea(screen));
        EXPECT_EQ(RunCad({"check", c.name}, dir.path()).exit_code, 1);
    }

    // Stretched to 640 x 480 the coordinate overflows, and the reader refuses.
    ScratchDirectory dir;
    dir.Write("HUGE.CAD", huge);
    for (const char* mode : {"vga", "mcga"}) {
        const CadRun run =
            RunCad({"render", "HUGE.CAD", "--mode", mode, "-o", "x.png"}, dir.path());
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.err,
                  "korvel-cad: HUGE.CAD: byte 84: point 1 of object 1 has y = 3e+38, which "
                  "overflows when the drawing is fitted to a 640 x 480 screen\n");
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"HUGE.CAD"});
}

TEST(KorvelCadRender, DamagedFileWritesNothingAndKeepsAnOldPicture) {
    ScratchDirectory dir;
    dir.Write("CUT.CAD", FixtureBytes("SAMPLE.CAD").substr(0, 1200));
    dir.Write("old.png", "an older picture");
    const CadRun run = RunCad({"render", "CUT.CAD", "-o", "old.png"}, dir.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err.rfind("korvel-cad: CUT.CAD: byte 1200: ", 0), 0u) << run.err;
    EXPECT_EQ(dir.Read("old.png"), "an older picture");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"CUT.CAD", "old.png"}));
}

TEST(KorvelCadRender, WritesToStandardOutputOrSaysWhyItCannotWrite) {
    ScratchDirectory dir;
    dir.Write("EGA.CAD", FixtureBytes("EGA.CAD"));
    const CadRun to_stdout = RunCad({"render", "EGA.CAD", "-o", "-"}, dir.path());
    EXPECT_EQ(to_stdout.exit_code, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out.substr(0, 8), "\x89PNG\r\n\x1A\n");

    const CadRun nowhere = RunCad({"render", "EGA.CAD", "-o", "no/such/dir/x.png"}, dir.path());
    EXPECT_EQ(nowhere.exit_code, 1);
    EXPECT_EQ(nowhere.err,
              "korvel-cad: no/such/dir/x.png: cannot write: No such file or directory\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"EGA.CAD"});
}

}  // namespace
