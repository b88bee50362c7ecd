// SPDX-License-Identifier: GPL-2.0-or-later
// The title page, the choice of graphics mode on the text screen, and the
// display identification records.
#include "base/draw_helpers.h"
#include "startup/lab.h"
#include "startup/videoid.h"
#include "ui/ui_harness.h"

namespace {

constexpr uint8_t KEY_ENTER = 13;

// Tests the start-up calls directly, with keys queued beforehand through Then.
class StartupTest : public ProgramTest {
  protected:
    // If the name is unknown the ASSERT stops the test before video_id changes.
    void Hardware(const char* name) {
        uint32_t id = 0;
        ASSERT_TRUE(VideoIdForName(name, &id)) << name;
        pc.video_id = id;
    }
    // The keys of one answer: a letter, then Enter at "Press [ENTER] to continue".
    void Answer(char letter) {
        Then(Key(static_cast<uint8_t>(letter)));
        Then(Key(KEY_ENTER));
    }
    bool Printed(const std::string& text) const {
        return user.console.find(text) != std::string::npos;
    }
    // Shared by all cases of a test, so each case calls closegraph before the next
    // SelectGraphicsMode.
    GRAPH_DESCR_TYPE g{};
};

// The two fixed lines come before the given ones, the list ends at nullptr, and an empty string
// prints a blank line. The Enter queued beforehand must be used up, as the empty actions show.
TEST_F(StartupTest, TitlePageLinesThenWaitsForEnter) {
    const char* const lines[] = {"first line", "", "third", nullptr};
    Then(Key(KEY_ENTER));
    PresentTitle("KORVEL", lines);
    EXPECT_EQ(user.console,
              "The Korvel Project, by Velloran\nProgram: KORVEL\nfirst line\n\nthird\n"
              "Press [ENTER] to continue ?\n");
    EXPECT_TRUE(user.actions.empty());
}

struct OfferCase {
    const char* hardware;
    std::vector<const char*> offered;
    std::vector<const char*> absent;
};

const char kV[] = "(V)GA graphics mode 640x480, 16 color\n";
const char kM[] = "(M)CGA graphics mode 640x480, 2 color\n";
const char kE[] = "(E)GA graphics mode 640x350, 16 color\n";
const char kC[] = "(C)GA graphics mode 640x200, 2 color\n";

// Every case answers C, which every hardware here offers, so the call succeeds after printing its
// list. The console is cleared per case, so Printed sees only that case.
TEST_F(StartupTest, ModesOfferedPerHardware) {
    const OfferCase cases[] = {
        {"vga", {kV, kE, kC}, {kM}}, {"ega", {kE, kC}, {kV, kM}},      {"mcga", {kM, kC}, {kV, kE}},
        {"cga", {kC}, {kV, kM, kE}}, {"vga+mono", {kV, kE, kC}, {kM}},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.hardware);
        Hardware(c.hardware);
        user.console.clear();
        Answer('C');
        ASSERT_EQ(SelectGraphicsMode(&g, "Korvel by Velloran"), SUCCEEDED);
        // Matched whole, so the list must hold exactly the offered lines, in order.
        std::string expectedList = "\nThe following modes are available in your computer:\n\n";
        for (const char* line : c.offered) expectedList += line;
        expectedList += "\nPress appropriate letter ? C\n\n";
        EXPECT_TRUE(Printed("\nKorvel by Velloran\n\n\n*** Select Graphics Mode ***\n"));
        EXPECT_TRUE(Printed(expectedList)) << user.console;
        closegraph();
    }
}

struct ChoiceCase {
    const char* hardware;
    char letter;
    const char* confirmation;  // null: none
    int driver, mode, maxy, maxcolor;
};

// Letters may be typed in lower case. For CGA no confirmation is printed, which the check for "Use
// CGA" also covers.
TEST_F(StartupTest, EachModeStartsWithItsConfirmation) {
    const ChoiceCase cases[] = {
        {"vga", 'V', "Use VGA graphics mode\n", VGA, VGAHI, 479, 15},
        {"vga", 'e', "Use EGA graphics mode\n", EGA, EGAHI, 349, 15},
        {"mcga", 'm', "Use MCGA graphics mode\n", MCGA, MCGAHI, 479, 1},
        {"cga", 'c', nullptr, CGA, CGAHI, 199, 1},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.letter);
        Hardware(c.hardware);
        user.console.clear();
        Answer(c.letter);
        ASSERT_EQ(SelectGraphicsMode(&g, "P"), SUCCEEDED);
        // The echo is the upper-case letter and two newlines, for example 'e' gives "E\n\n".
        std::string echo = std::string(1, static_cast<char>(std::toupper(c.letter))) + "\n\n";
        std::string expected =
            echo + (c.confirmation ? c.confirmation : "") + "Press [ENTER] to continue\n";
        EXPECT_TRUE(Printed(expected)) << user.console;
        EXPECT_FALSE(Printed("Use CGA"));
        // Every mode is 640 wide. MaxColor is 15 for the 16-colour modes and 1 for the two-colour
        // ones.
        EXPECT_EQ(g.Max.x, 639);
        EXPECT_EQ(g.Max.y, c.maxy);
        EXPECT_EQ(g.MaxColor, c.maxcolor);
        EXPECT_EQ(g.Driver, c.driver);
        EXPECT_EQ(g.Mode, c.mode);
        EXPECT_TRUE(pc.screen.graphics);
        closegraph();
    }
}

// Refused letters are answered again until one is accepted. The console is not cleared, so the EGA
// refusal is found in the second call's output.
TEST_F(StartupTest, ModeTheHardwareLacksIsRefusedAndAskedAgain) {
    Hardware("ega");
    Answer('v');
    Answer('M');
    Answer('E');
    ASSERT_EQ(SelectGraphicsMode(&g, "P"), SUCCEEDED);
    EXPECT_TRUE(Printed("V\n\nVGA not available\nPress [ENTER] to continue\n"));
    EXPECT_TRUE(Printed("M\n\nMCGA not available\nPress [ENTER] to continue\n"));
    EXPECT_EQ(g.Driver, EGA);

    Hardware("mcga");
    Answer('e');
    Answer('c');
    ASSERT_EQ(SelectGraphicsMode(&g, "P"), SUCCEEDED);
    EXPECT_TRUE(Printed("E\n\nEGA not available\n"));
    EXPECT_EQ(g.Driver, CGA);
}

// None of "xQ1 " is a mode letter, and extended keys are not read as the letter their scan code
// matches. So v is the first answer taken.
TEST_F(StartupTest, OtherKeysShowNothingAndExtendedKeysAreNoLetters) {
    Hardware("vga");
    Then(TypeText("xQ1 "));
    Then(ExtendedKey(0x4D));  // Right arrow: its scan code is 'M'
    Then(ExtendedKey(0x43));  // F9: its scan code is 'C'
    Answer('v');
    ASSERT_EQ(SelectGraphicsMode(&g, "P"), SUCCEEDED);
    EXPECT_TRUE(Printed("letter ? V\n\n"));
    EXPECT_EQ(g.Driver, VGA);
}

// Returns FAILED without offering modes, and g holds ones for Max and MaxColor and zeros for
// Driver and Mode.
TEST_F(StartupTest, MonochromeOnlyHasNoGraphics) {
    Hardware("mono");
    Then(Key(KEY_ENTER));
    EXPECT_EQ(SelectGraphicsMode(&g, "P"), FAILED);
    EXPECT_TRUE(
        Printed("\nNo graphics capabilities detected for this system!"
                "Press [ENTER] to continue ? "));
    EXPECT_FALSE(Printed("Select Graphics Mode"));
    EXPECT_EQ(g.Max.x, 1);
    EXPECT_EQ(g.Max.y, 1);
    EXPECT_EQ(g.MaxColor, 1);
    EXPECT_EQ(g.Driver, 0);
    EXPECT_EQ(g.Mode, 0);
    EXPECT_FALSE(pc.screen.graphics);
}

// The records come back with the active subsystem first and the other one second.
TEST(VideoId, RecordsActiveFirst) {
    VID_TYPE r[2];
    VideoIdRecords(0x01010505u, r);
    EXPECT_EQ(r[0].VideoSubsystem, VID_VGA);
    EXPECT_EQ(r[0].Display, 5);
    EXPECT_EQ(r[1].VideoSubsystem, VID_MDA);
    EXPECT_EQ(r[1].Display, 1);
}

// The id comes from VideoID for the emulated hardware rather than a fixed number.
TEST_F(StartupTest, VideoIdReportsWhatThePlatformOffers) {
    Hardware("vga+mono");
    VID_TYPE r[2];
    VideoIdRecords(VideoID(), r);
    EXPECT_EQ(r[0].VideoSubsystem, VID_VGA);
    EXPECT_EQ(r[1].VideoSubsystem, VID_MDA);
}

TEST(SmallHelpers, IabsAndWriteMode) {
    EXPECT_EQ(iabs(5), 5);
    EXPECT_EQ(iabs(-5), 5);
    EXPECT_EQ(iabs(0), 0);
}

// In write mode 1, drawing the same line twice restores the pixel: 5 XOR 5 = 0. In mode 0 the
// second line just redraws colour 5.
TEST_F(StartupTest, LsetwritemodeSwitchesLinesToXor) {
    Hardware("vga");
    Answer('v');
    ASSERT_EQ(SelectGraphicsMode(&g, "P"), SUCCEEDED);
    setcolor(5);
    Lsetwritemode(1);
    line(10, 10, 20, 10);
    line(10, 10, 20, 10);
    EXPECT_EQ(getpixel(15, 10), 0u);
    Lsetwritemode(0);
    line(10, 10, 20, 10);
    line(10, 10, 20, 10);
    EXPECT_EQ(getpixel(15, 10), 5u);
}

}  // namespace
