// SPDX-License-Identifier: GPL-2.0-or-later
// The shell: start-up to exit, the Exit confirmation, the menu colour sets,
// and the reports other modules raise.
#include "shell/shell.h"

#include <algorithm>
#include <cstring>

#include "engine/objops.h"
#include "shell/drawing.h"
#include "ui/ui_harness.h"

namespace {

constexpr uint8_t KEY_ENTER = 13;

struct ColourCase {
    const char* what;
    int driver;
    int speedFlag;
    bool errorSet;
    int top, bot, face, text, prompt, bar, normal;
    int objectColor, menuColor, errorColor;  // -1: left as it was
};

TEST(MenuColourSets, TableOfDriversAndSpeeds) {
    const ColourCase cases[] = {
        {"std CGA", 1, 1, false, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1},
        {"std CGA fast", 1, 0, false, 1, 1, 0, 15, 1, 1, 0, 1, 1, 1},
        {"std VGA", 9, 1, false, 15, 8, 7, 0, 1, 11, 1, 15, 1, 4},
        {"std EGA fast", 3, 0, false, 12, 4, 14, 15, 4, 9, 0, 15, 9, 4},
        {"error CGA", 1, 1, true, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1},
        // MCGA shows two colours too, so it takes CGA's choices: with VGA's,
        // every text would be white on white.
        {"std MCGA", 2, 1, false, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1},
        {"error MCGA fast", 2, 0, true, 1, 1, 0, 15, 1, 1, 0, 1, 1, 1},
        {"error VGA", 9, 1, true, 12, 4, 14, 0, 4, 1, 1, -1, -1, -1},
        {"error EGA fast", 3, 0, true, 12, 4, 14, 15, 4, 9, 0, -1, -1, -1},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramState();
        shell.Si.BkColor = 3;
        shell.graf.Driver = c.driver;
        shell.normalMenuSpeedFlag = c.speedFlag;
        if (c.errorSet) {
            SetErrorColors();
        } else {
            SetStdMenuColors();
        }
        EXPECT_EQ(toolkit.topBorderColor, c.top);
        EXPECT_EQ(toolkit.botBorderColor, c.bot);
        EXPECT_EQ(toolkit.infoColor, c.face);
        EXPECT_EQ(toolkit.menuColor, c.text);
        EXPECT_EQ(toolkit.promptColor, c.prompt);
        EXPECT_EQ(toolkit.barColor, c.bar);
        EXPECT_EQ(toolkit.normalMenu, c.normal);
        EXPECT_EQ(shell.Si.ObjectColor, c.objectColor == -1 ? 15 : c.objectColor);
        EXPECT_EQ(shell.Si.MenuColor, c.menuColor == -1 ? 15 : c.menuColor);
        EXPECT_EQ(shell.Si.ErrorColor, c.errorColor == -1 ? 12 : c.errorColor);
        EXPECT_EQ(shell.Si.BkColor, c.driver == 1 || c.driver == 2 ? 0 : 3);
    }
    ResetProgramState();
}

TEST(MenuColourSets, ADriverOfNoKnownKindChangesNothing) {
    ResetProgramState();
    shell.graf.Driver = 0;
    SetStdMenuColors();
    SetErrorColors();
    EXPECT_EQ(toolkit.topBorderColor, 15);
    EXPECT_EQ(toolkit.menuColor, 0);
    EXPECT_EQ(toolkit.normalMenu, 1);
    EXPECT_EQ(shell.Si.ObjectColor, 15);
}

TEST(MenuSpeed, FlagAndTwoColourFields) {
    ResetProgramState();
    shell.graf.Driver = VGA_DRIVER;
    SetNormalMenu(0);
    EXPECT_EQ(shell.normalMenuSpeedFlag, 0);
    EXPECT_EQ(shell.Si.MenuBkColor, 0);
    EXPECT_EQ(shell.Si.MenuColor, 9);
    SetNormalMenu(1);
    EXPECT_EQ(shell.Si.MenuBkColor, 7);
    EXPECT_EQ(shell.Si.MenuColor, 1);
    shell.graf.Driver = CGA_DRIVER;
    shell.Si.MenuColor = 5;
    SetNormalMenu(0);
    EXPECT_EQ(shell.normalMenuSpeedFlag, 0);
    EXPECT_EQ(shell.Si.MenuBkColor, 7);
    EXPECT_EQ(shell.Si.MenuColor, 5);
    ResetProgramState();
}

class ReportsTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StartGraphics(kVga);
        StartPointer();
    }
    // The number of tones started: a select beep is one, an error beep two.
    int TonesStarted() const {
        int n = 0;
        for (auto tone : user.tones) n += tone.first != 0;
        return n;
    }
};

TEST_F(ReportsTest, NoObjectsAppendsWhatFitsEightyCharacters) {
    noObjects(nullptr, 4);
    EXPECT_EQ(user.status_text, "NO OBJECTS FOUND ");
    EXPECT_EQ(user.status_color, 4);
    EXPECT_EQ(TonesStarted(), 2);

    std::string seventy(70, 'm');
    noObjects(seventy.c_str(), 4);
    EXPECT_EQ(user.status_text, "NO OBJECTS FOUND " + std::string(63, 'm'));
    noObjects("to erase", 4);
    EXPECT_EQ(user.status_text, "NO OBJECTS FOUND to erase");
}

TEST_F(ReportsTest, NoUndoPausesAndIgnoresAClickMadeMeanwhile) {
    user.during_delay = [](VirtualPC& p, uint32_t ms) {
        if (ms == 400) {
            PcPressButton(p, 0);
            PcReleaseButton(p, 0);
        }
    };
    uint64_t start = user.now_ms;
    ReportNoUndo();
    EXPECT_EQ(user.status_text, "Cannot UNDO this object");
    EXPECT_EQ(user.status_color, shell.Si.ErrorColor);
    EXPECT_EQ(user.now_ms - start, 420u);  // the error beep, then the pause
    EXPECT_EQ(ReadMouseButton(), -1);
}

TEST_F(ReportsTest, TooLargeBoxIsCentredAndPutsTheScreenBack) {
    std::vector<uint8_t> before = pc.screen.pixels;
    std::vector<std::string> seen;
    Then([&](VirtualPC& p) {
        for (const DrawnText& t : p.texts) seen.push_back(t.text);
    });
    // 9 rows, 18 characters: box (247, 199)-(399, 280); "   [SORRY]" is row 8.
    ThenClick(300, 199 + 4 + 64 + 3);
    ObjectTooLarge();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "   [SORRY]"), seen.end());
    EXPECT_EQ(pc.screen.pixels, before);
}

TEST_F(ReportsTest, NoMemoryBoxRedrawsTheDrawingAfterwards) {
    ThenClick(320, 0);  // anywhere outside the box dismisses it
    ReportNoMemory();
    EXPECT_EQ(CountColor(4, 18, 635, 451, toolkit.infoColor), 0);
}

// ---- The whole program ---------------------------------------------------------

class ProgramRunTest : public ProgramTest {
  protected:
    void Hardware(const char* name) {
        uint32_t id = 0;
        ASSERT_TRUE(VideoIdForName(name, &id));
        pc.video_id = id;
    }
    // Title page, then mode letter, each confirmed with Enter.
    void StartUp(char letter) {
        Then(Key(KEY_ENTER));
        Then(Key(static_cast<uint8_t>(letter)));
        Then(Key(KEY_ENTER));
    }
    // The greeting's last row is its only choice.
    void AcknowledgeGreeting(const ModeCase& m = kVga) {
        int rowY = (m.maxy / 2 - 4 - 36) + 4 + 8 * 8 + 3;
        ThenClick(320, rowY);
    }
    void ChooseExit() { ThenClick(440, 8); }
    // Rows of the Exit menu below "   Exit  ": (411, 22)-(475, 29) and (411, 30)-(475, 37).
    void ChooseExitNow() { ThenClick(440, 25); }
    void ChooseCancel() { ThenClick(440, 33); }
    bool Printed(const std::string& text) const {
        return user.console.find(text) != std::string::npos;
    }
};

TEST_F(ProgramRunTest, StartGreetAndLeaveThroughExit) {
    Hardware("vga");
    StartUp('v');
    AcknowledgeGreeting();
    ChooseExit();
    ChooseExitNow();
    EXPECT_EQ(KorvelMain(), 0);
    EXPECT_TRUE(Printed("Program: KORVEL\nKorvel by Velloran\nUpdate: 14-APR-90\n"));
    EXPECT_TRUE(Printed("Use VGA graphics mode\n"));
    EXPECT_EQ(user.console.substr(user.console.size() - 27), "End of KORVEL by Velloran\n\n");
    EXPECT_FALSE(pc.screen.graphics);
    EXPECT_TRUE(user.actions.empty());
    EXPECT_EQ(shell.Si.ObjectSelectColor, 11);
    EXPECT_EQ(shell.Si.ObjectColor, 15);
    EXPECT_EQ(shell.Si.ErrorColor, 4);
    EXPECT_EQ(shell.normalMenuSpeedFlag, 1);
}

TEST_F(ProgramRunTest, GreetingStandsCentredWithThePointerInTheMiddle) {
    Hardware("vga");
    StartUp('v');
    int pointerX = -1, pointerY = -1;
    std::vector<std::string> shown;
    Then([&](VirtualPC& p) {
        pointerX = p.mouse.x;
        pointerY = p.mouse.y;
        for (const DrawnText& t : p.texts) shown.push_back(t.text);
    });
    AcknowledgeGreeting();
    ChooseExit();
    ChooseExitNow();
    EXPECT_EQ(KorvelMain(), 0);
    EXPECT_EQ(pointerX, 319);
    EXPECT_EQ(pointerY, 239);
    for (int i = 0; keyMouseMsg1[i] != nullptr; ++i) {
        const char* row = keyMouseMsg1[i];
        if (row[0] == '\0') continue;
        EXPECT_NE(std::find(shown.begin(), shown.end(), row), shown.end()) << row;
    }
}

TEST_F(ProgramRunTest, CancelAndDismissalKeepTheProgramRunning) {
    Hardware("vga");
    StartUp('v');
    AcknowledgeGreeting();
    ChooseExit();
    ChooseCancel();
    ChooseExit();
    ThenClick(200, 300, 1);  // a right press outside the menu dismisses it
    ChooseExit();
    ChooseExitNow();
    EXPECT_EQ(KorvelMain(), 0);
    EXPECT_TRUE(user.actions.empty());
}

TEST_F(ProgramRunTest, ExitReleasesEveryObject) {
    Hardware("vga");
    StartUp('v');
    AcknowledgeGreeting();
    Then([](VirtualPC&) {
        // A drawing made behind the program's back stands for the user's work.
        int slot = GetObjectIndex();
        ASSERT_GE(slot, 0);
        ASSERT_EQ(CreateObject(&shell.Si.ObjectList[slot], POINT_OBJECT, 1, 0, 0), 1);
        VIEW_COORD_TYPE at{100, 100};
        InizObject(shell.Si.ObjectList[slot], 1, &at);
    });
    ChooseExit();
    ChooseCancel();
    int objectsAfterCancel = -1;
    Then([&](VirtualPC&) { objectsAfterCancel = shell.Si.TotalActiveObjects; });
    ChooseExit();
    ChooseExitNow();
    EXPECT_EQ(KorvelMain(), 0);
    EXPECT_EQ(objectsAfterCancel, 1);
    EXPECT_EQ(shell.Si.TotalObjects, 0);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
    // Only the emptied list's own block may stay; the next object reuses it.
    EXPECT_EQ(HeapGetStats().live_blocks, shell.Si.ObjectList != nullptr ? 1u : 0u);
}

TEST_F(ProgramRunTest, CgaStartsWithFastMenusAndItsColours) {
    Hardware("cga");
    StartUp('c');
    int stat = -1, speed = -1;
    Then([&](VirtualPC&) {
        stat = toolkit.mstaty;
        speed = shell.normalMenuSpeedFlag;
    });
    AcknowledgeGreeting(kCga);
    ChooseExit();
    ChooseExitNow();
    EXPECT_EQ(KorvelMain(), 0);
    EXPECT_EQ(stat, 183);
    EXPECT_EQ(speed, 0);
    EXPECT_EQ(shell.Si.ObjectColor, 1);
    EXPECT_EQ(shell.Si.ObjectSelectColor, 15);
}

TEST_F(ProgramRunTest, EgaLayout) {
    Hardware("ega");
    StartUp('e');
    int stat = -1;
    Then([&](VirtualPC&) { stat = toolkit.mstaty; });
    AcknowledgeGreeting(kEga);
    ChooseExit();
    ChooseExitNow();
    EXPECT_EQ(KorvelMain(), 0);
    EXPECT_EQ(stat, 333);
}

TEST_F(ProgramRunTest, NoGraphicsPrintsOnlyTheExitLine) {
    Hardware("mono");
    Then(Key(KEY_ENTER));  // title page
    Then(Key(KEY_ENTER));  // no graphics
    EXPECT_EQ(KorvelMain(), 0);
    EXPECT_TRUE(
        Printed("No graphics capabilities detected for this system!"
                "Press [ENTER] to continue ? \nEnd of KORVEL by Velloran\n\n"));
}

TEST_F(ProgramRunTest, NoMouseDriverShowsTheBoxAndEnds) {
    Hardware("vga");
    pc.mouse.driver_present = false;
    StartUp('v');
    std::vector<std::string> shown;
    Then([&](VirtualPC& p) {
        for (const DrawnText& t : p.texts) shown.push_back(t.text);
    });
    // The keyboard pointer to the last row, "EXIT NOW!": the box spans
    // (199, 171)-(447, 308) and its last row y 295..302. Steps of 37.
    for (int i = 0; i < 6; ++i) Then(Key('+'));
    for (int i = 0; i < 6; ++i) Then(ExtendedKey(0x4D));
    for (int i = 0; i < 8; ++i) Then(ExtendedKey(0x50));
    Then(ExtendedKey(0x52));  // Insert: the left button
    EXPECT_EQ(KorvelMain(), 0);
    EXPECT_TRUE(user.actions.empty());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "     \xBA Mouse Driver \xBA"), shown.end());
    EXPECT_TRUE(Printed("End of KORVEL by Velloran\n\n"));
    EXPECT_FALSE(pc.screen.graphics);
}

std::string Utf8Of(const std::string& cp437) {
    std::string utf8;
    for (char c : cp437) utf8 += Cp437ToUtf8(static_cast<uint8_t>(c));
    return utf8;
}

// A text is readable when its box shows both its own colour and another one.
bool Readable(const VirtualPC& p, const DrawnText& t) {
    const int colour = t.color & p.screen.max_color;
    int own = 0, other = 0;
    for (int y = t.top; y <= t.bottom; ++y) {
        for (int x = t.left; x <= t.right; ++x) {
            (p.screen.pixels[static_cast<size_t>(y) * p.screen.width + x] == colour ? own
                                                                                    : other)++;
        }
    }
    return own > 0 && other > 0;
}

// Clicks the middle of a text on the screen, as a script's "choose" does.
UserAction Choose(const std::string& text) {
    return [text](VirtualPC& p) {
        bool ambiguous = false;
        const DrawnText* t = PcFindText(p, text, &ambiguous);
        ASSERT_NE(t, nullptr) << text;
        PcMovePointer(p, (t->left + t->right) / 2, (t->top + t->bottom) / 2);
        PcPressButton(p, 0);
        PcReleaseButton(p, 0);
    };
}

// MCGA shows two colours: the greeting, the menus and the status line must
// still be written in the one their face does not show.
TEST_F(ProgramRunTest, McgaTextsAreReadable) {
    Hardware("mcga");
    StartUp('m');
    std::vector<std::string> unreadable;
    uint64_t seen = 0;  // texts up to this one were looked at before
    const auto look = [&](VirtualPC& p) {
        for (const DrawnText& t : p.texts) {
            if (t.serial <= seen || t.text.find_first_not_of(' ') == std::string::npos) continue;
            if (!Readable(p, t)) unreadable.push_back(t.text);
        }
        seen = p.next_text_serial - 1;
    };
    Then(look);  // the greeting
    Then(Choose("Go For It Dude"));
    Then(Choose("Create"));
    Then(look);  // the Create menu
    Then(Choose("Line"));
    Then(look);  // the status line's prompt; then the user has done
    EXPECT_THROW(KorvelMain(), PlatformStop);
    for (const std::string& text : unreadable) ADD_FAILURE() << "unreadable: " << Utf8Of(text);
}

// Moved over the box and back, the keyboard pointer leaves the box as it was.
TEST_F(ProgramRunTest, TheKeyboardPointerLeavesNoCopiesBehind) {
    Hardware("vga");
    pc.mouse.driver_present = false;
    StartUp('v');
    // The box spans (199, 171)-(447, 308).
    const auto box = [](const VirtualPC& p) {
        std::vector<uint8_t> pixels;
        for (int y = 171; y <= 308; ++y) {
            const auto row = p.screen.pixels.begin() + y * p.screen.width;
            pixels.insert(pixels.end(), row + 199, row + 448);
        }
        return pixels;
    };
    std::vector<uint8_t> before, after;
    Then([&](VirtualPC& p) { before = box(p); });
    for (int i = 0; i < 6; ++i) Then(Key('+'));
    for (int i = 0; i < 8; ++i) Then(ExtendedKey(0x4D));  // right, over the rows
    for (int i = 0; i < 8; ++i) Then(ExtendedKey(0x50));  // down
    for (int i = 0; i < 8; ++i) Then(ExtendedKey(0x4B));  // left, back out
    for (int i = 0; i < 8; ++i) Then(ExtendedKey(0x48));  // up
    Then([&](VirtualPC& p) { after = box(p); });
    for (int i = 0; i < 6; ++i) Then(ExtendedKey(0x4D));
    for (int i = 0; i < 8; ++i) Then(ExtendedKey(0x50));
    Then(ExtendedKey(0x52));  // Insert on "EXIT NOW!"
    EXPECT_EQ(KorvelMain(), 0);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(after, before);
}

}  // namespace
