// SPDX-License-Identifier: GPL-2.0-or-later
// The program's frame driven through korvel-replay as a person would: the title
// page, the mode choice, the greeting, the menu bar, pop-up menus and Exit, on
// every display the program knows.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/replay_runner.h"

namespace {

// One display the frame scenarios run on. The video value follows --video, mode_key is the letter
// typed at the mode choice, maxy is the last pixel row (so a screenshot is maxy + 1 rows high),
// and mstaty is the top row of the status line.
struct Display {
    const char* name;
    const char* video;
    const char* mode_key;
    int maxy;
    int mstaty;
    bool colour;  // 16 colours; else 2 (black and white)
};

// Each display has mstaty 16 rows above maxy (479/463, 349/333, 199/183). CGA is the two-colour
// one, so its checks expect white where the others expect a colour.
const Display kVga{"VGA", "vga", "V", 479, 463, true};
const Display kEga{"EGA", "ega", "E", 349, 333, true};
const Display kCga{"CGA", "cga", "C", 199, 183, false};

// Screenshot pixels as 0xRRGGBB, the form RgbImage::At returns them in.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kDarkGrey = 0x555555,
                   kLightGrey = 0xAAAAAA, kLightCyan = 0x55FFFF, kYellow = 0xFFFF55,
                   kLightRed = 0xFF5555, kRed = 0xAA0000, kBlue = 0x0000AA;

// These are 27 characters with the two newlines, which is why the tests compare the last 27
// characters of the output with it.
const char kExitLine[] = "End of KORVEL by Velloran\n\n";

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, which
// RunScenario reports.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The steps every scenario starts with: Enter past the title page, the display's mode letter,
// Enter at the confirmation, then the greeting's only choice. For kEga this is "key Enter\nkey
// E\nkey Enter\nchoose Go For It Dude\n".
std::string Prologue(const Display& d) {
    return "key Enter\nkey " + std::string(d.mode_key) + "\nkey Enter\nchoose Go For It Dude\n";
}

// Joins the prologue with the named script from tests/scenarios and runs it with the display's
// --video argument. The checks here are EXPECTs, not ASSERTs, so the caller still gets the result
// and can look at its screenshots.
ReplayResult RunScenario(const Display& d, const std::string& name) {
    std::string body = ReadText(std::string(KORVEL_SOURCE_DIR) + "/tests/scenarios/" + name);
    EXPECT_FALSE(body.empty()) << name;
    ReplayResult result = RunReplay(Prologue(d) + body, {.args = {"--video", d.video}});
    // The program's error output goes into the failure message, so a failed run shows its own
    // complaint.
    EXPECT_EQ(result.exit_code, 0) << name << " on " << d.name << ":\n" << result.err;
    return result;
}

struct Picture : RgbImage {
    // Counts the pixels of exactly this colour in the rectangle, both corners included. For
    // example, (168, 4)-(175, 11) is 8 by 8, so at most 64.
    int Count(int left, int top, int right, int bottom, uint32_t colour) const {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) n += At(x, y) == colour;
        return n;
    }
};

// Callers ASSERT on the result, so no pixel checks run on a picture that was not read.
bool ReadPicture(const std::string& path, Picture* picture) {
    return ReadPng(path, picture);
}

// ---- Title page and mode choice -------------------------------------------------

struct OfferCase {
    const char* video;
    const char* letter;
    std::string offered;  // the lines of the list, in order
};

class ModeChoiceScenario : public testing::TestWithParam<OfferCase> {};

// Runs title page, mode choice, greeting, Exit and Exit NOW, then checks the console: the title at
// the very start, the prompt after it, the list of modes with the echoed letter, and the exit line
// last.
TEST_P(ModeChoiceScenario, TitlePageModeLinesAndExit) {
    const OfferCase& c = GetParam();
    ReplayResult r = RunReplay("key Enter\nkey " + std::string(c.letter) +
                                   "\nkey Enter\nchoose Go For It Dude\nchoose Exit\n"
                                   "choose Exit NOW\n",
                               {.args = {"--video", c.video}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // rfind from position 0 can only match at the start, so the result is 0 exactly when the
    // output begins with these lines.
    EXPECT_EQ(r.out.rfind("The Korvel Project, by Velloran\nProgram: KORVEL\n"
                          "Korvel by Velloran\nUpdate: 14-APR-90\n\n"
                          "Korvel is a growing 3D graphics package.",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("line removal, and user programmable animation sequences.\n"
                         "Press [ENTER] to continue ?"),
              std::string::npos);
    // The heading, the list and the prompt are matched as one string. A mode offered too many or
    // missing one breaks the match.
    EXPECT_NE(r.out.find("\nKorvel by Velloran\n\n\n*** Select Graphics Mode ***\n\n"
                         "The following modes are available in your computer:\n\n" +
                         c.offered + "\nPress appropriate letter ? " + c.letter + "\n\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 27), kExitLine);
    EXPECT_TRUE(r.HasTrace("exit 0"));
}

// Each case joins the lines its hardware offers, in the order V, M, E, C.
const std::string kV = "(V)GA graphics mode 640x480, 16 color\n";
const std::string kM = "(M)CGA graphics mode 640x480, 2 color\n";
const std::string kE = "(E)GA graphics mode 640x350, 16 color\n";
const std::string kC = "(C)GA graphics mode 640x200, 2 color\n";

// vga+mono must offer just what vga offers. It answers E, so a mode other than the first one
// listed is also started.
INSTANTIATE_TEST_SUITE_P(Displays, ModeChoiceScenario,
                         testing::Values(OfferCase{"vga", "V", kV + kE + kC},
                                         OfferCase{"ega", "E", kE + kC},
                                         OfferCase{"mcga", "M", kM + kC}, OfferCase{"cga", "C", kC},
                                         OfferCase{"vga+mono", "E", kV + kE + kC}),
                         [](const testing::TestParamInfo<OfferCase>& info) {
                             std::string name = info.param.video;
                             // Test parameter names may hold only letters, digits and underscores,
                             // so the '+' is replaced.
                             return name == "vga+mono" ? std::string("vga_mono") : name;
                         });

TEST(FrameScenario, MonochromeHasNoGraphicsAndEndsWithTheExitLine) {
    // Without graphics there is no mode choice, so two Enters suffice: the title page and the
    // message.
    ReplayResult r = RunReplay("key Enter\nkey Enter\n", {.args = {"--video", "mono"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The message runs straight into the prompt with no newline, and the exit line follows the
    // prompt.
    EXPECT_NE(r.out.find("Press [ENTER] to continue ?\n\n"
                         "No graphics capabilities detected for this system!"
                         "Press [ENTER] to continue ? \n"
                         "End of KORVEL by Velloran\n\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Select Graphics Mode"), std::string::npos);
}

TEST(FrameScenario, ModeTheHardwareLacksIsRefusedAndOfferedAgain) {
    // On EGA hardware, V and M are refused, each acknowledged with Enter, before E is taken.
    // Lower-case letters are echoed in upper case.
    ReplayResult r = RunReplay(
        "key Enter\nkey v\nkey Enter\nkey m\nkey Enter\nkey e\nkey Enter\n"
        "choose Go For It Dude\nchoose Exit\nchoose Exit NOW\n",
        {.args = {"--video", "ega"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("letter ? V\n\nVGA not available\nPress [ENTER] to continue\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("letter ? M\n\nMCGA not available\nPress [ENTER] to continue\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("letter ? E\n\nUse EGA graphics mode\nPress [ENTER] to continue\n"),
              std::string::npos);
    // Starting each search one past the last match keeps a heading from being counted twice. Two
    // refusals plus the accepted offer give 3.
    size_t offers = 0;
    for (size_t at = 0; (at = r.out.find("*** Select Graphics Mode ***", at)) != std::string::npos;
         ++at)
        ++offers;
    EXPECT_EQ(offers, 3u);
}

TEST(FrameScenario, WithoutMouseDriverTheBoxIsShownAndTheProgramEnds) {
    // The keyboard pointer, in steps of 37, to the box's last row "EXIT NOW!"
    // (the box spans (199, 171)-(447, 308); that row y 295..302), then Insert.
    std::string script = "key Enter\nkey V\nkey Enter\nscreenshot no-mouse.png\n";
    for (int i = 0; i < 6; ++i) script += "key Plus\n";
    for (int i = 0; i < 6; ++i) script += "key Right\n";
    for (int i = 0; i < 8; ++i) script += "key Down\n";
    script += "key Ins\n";
    // No --video is given, so the replay's default display is used, and the script's V must be
    // accepted there.
    ReplayResult r = RunReplay(script, {.args = {"--no-mouse"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.size() - 27), kExitLine);
    Picture shot;
    // The screenshot is taken right after the mode choice, before any key moves the pointer.
    ASSERT_TRUE(ReadPicture(r.directory + "/no-mouse.png", &shot));
    // A raised box: light top-left edge, dark bottom-right edge, light grey face.
    EXPECT_EQ(shot.At(199, 171), kWhite);      // the box's top-left edge
    EXPECT_EQ(shot.At(447, 308), kDarkGrey);   // its bottom-right edge
    EXPECT_EQ(shot.At(210, 180), kLightGrey);  // its face
    // "Mouse Driver" in the frame row 1, written in the prompt colour.
    EXPECT_GT(shot.Count(251, 183, 443, 190, kBlue), 0);
}

// ---- The frame on each display ----------------------------------------------------

class FrameScenario : public testing::TestWithParam<Display> {};

// Separators stand every 80 pixels from x 4 to 484, each 9 pixels high (rows 4..12). The third
// entry starts at 8 + 2 * 80 = 168, so its blank first cell is 168..175 and the O fills 176..183.
TEST_P(FrameScenario, MenuBarEntriesAndSeparators) {
    const Display& d = GetParam();
    ReplayResult r = RunScenario(d, "frame_exit.replay");
    EXPECT_EQ(r.out.substr(r.out.size() - 27), kExitLine);
    Picture bar;
    ASSERT_TRUE(ReadPicture(r.directory + "/menu-bar.png", &bar));
    ASSERT_EQ(bar.height, d.maxy + 1);
    uint32_t separator = d.colour ? kLightCyan : kWhite;
    uint32_t face = d.colour ? kLightGrey : kBlack;
    for (int x : {4, 84, 164, 244, 324, 404, 484}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(bar.Count(x, 4, x, 12, separator), 9);
    }
    // Entries start at x 8, 88, ... and are 72 pixels wide: " Objects " has
    // its O in the third entry's second cell.
    EXPECT_EQ(bar.Count(168, 4, 175, 11, face), 64);  // its leading blank
    EXPECT_LT(bar.Count(176, 4, 183, 11, face), 64);  // the O
    // No separator colour appears between the last separator and the right edge.
    EXPECT_EQ(bar.Count(485, 4, 638, 12, separator), 0);
    // The work-area frame ends 8 pixels above the status line.
    uint32_t bottomEdge = d.colour ? kDarkGrey : kWhite;
    EXPECT_EQ(bar.At(320, d.mstaty - 8), bottomEdge);
    EXPECT_EQ(bar.At(320, d.mstaty - 9), kBlack);
    // Every row from mstaty - 7 to maxy is black across all 640 columns. On VGA that is 24 rows,
    // 640 * 24 = 15360 pixels.
    EXPECT_EQ(bar.Count(0, d.mstaty - 7, 639, d.maxy, kBlack), 640 * (d.maxy - d.mstaty + 8));
}

TEST_P(FrameScenario, ExitMenuDropsBelowItsEntryInWarningColours) {
    const Display& d = GetParam();
    ReplayResult r = RunScenario(d, "frame_exit.replay");
    Picture menu;
    ASSERT_TRUE(ReadPicture(r.directory + "/exit-menu.png", &menu));
    // Box (407, 18)-(479, 43) below "   Exit  " (407..480).
    uint32_t tl = d.colour ? kLightRed : kWhite, br = d.colour ? kRed : kWhite;
    EXPECT_EQ(menu.At(407, 18), tl);
    EXPECT_EQ(menu.At(479, 43), br);
    // The row above is black, so the box starts exactly at row 18.
    EXPECT_EQ(menu.At(407, 17), kBlack);
    if (d.colour) {
        EXPECT_EQ(menu.At(410, 40), kYellow);
    }
    // The Exit entry is highlighted: its blank cells inverted.
    EXPECT_EQ(menu.At(410, 8), d.colour ? kDarkGrey : kWhite);
}

// Uses the screenshots of frame_popups.replay: one after the information box is closed, one with
// the status line shown.
TEST_P(FrameScenario, PendingPromptPressCancelByPressOutsideAndStatusLine) {
    const Display& d = GetParam();
    ReplayResult r = RunScenario(d, "frame_popups.replay");
    Picture closed;
    ASSERT_TRUE(ReadPicture(r.directory + "/info-closed.png", &closed));
    // Where the information box stood beside the Misc menu all is black again.
    EXPECT_EQ(closed.Count(440, 30, 495, 123, kBlack), 56 * 94);
    Picture status;
    ASSERT_TRUE(ReadPicture(r.directory + "/status-line.png", &status));
    EXPECT_EQ(status.At(0, d.mstaty), kWhite);  // the status box's top edge
    EXPECT_EQ(status.At(0, d.mstaty - 1), kBlack);
    std::vector<std::string> said = r.Statuses();
    ASSERT_FALSE(said.empty());
    // Only the prefix is fixed. Whatever follows it is the text the report appended.
    EXPECT_EQ(said.back().rfind("NO OBJECTS FOUND ", 0), 0u) << said.back();
}

// Each display runs every FrameScenario test, named after Display::name.
INSTANTIATE_TEST_SUITE_P(Displays, FrameScenario, testing::Values(kVga, kEga, kCga),
                         [](const testing::TestParamInfo<Display>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
