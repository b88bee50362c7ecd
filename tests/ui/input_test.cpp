// SPDX-License-Identifier: GPL-2.0-or-later
// Point input with its rubber band, and typed answers on the status line.
#include <cstring>

#include "shell/drawing.h"
#include "ui/ui_harness.h"

namespace {

// Enter is carriage return 13, Escape 27 and Backspace 8, as the key queue reports them.
constexpr uint8_t KEY_ENTER = 13, KEY_ESC = 27, KEY_BACKSPACE = 8;

// VGA graphics, the pointer at (100, 100), the drawing viewport and colour 15, so that band pixels
// can be counted in that colour.
class GetPointTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StartGraphics(kVga);
        StartPointer();
        movemouse(100, 100);
        SetViewDrawingArea();
        setcolor(15);
    }
    // -1 sentinels show whether GetPoint wrote its outputs.
    VIEW_COORD_TYPE pt{-1, -1};
    int button = -1;
};

TEST_F(GetPointTest, LeftPressConfirmsAndLeavesTheBand) {
    VIEW_COORD_TYPE anchor{50, 60};
    Then(MoveTo(200, 60));
    Then(PressHere(0));
    GetPoint(&anchor, &pt, &button, 0);
    EXPECT_EQ(button, 0);
    EXPECT_EQ(pt.x, 200);
    EXPECT_EQ(pt.y, 60);
    // The band from (50, 60) to (200, 60) is one horizontal line, 200 - 50 + 1 = 151 pixels. The
    // write mode must be COPY_PUT again afterwards.
    EXPECT_EQ(CountColor(50, 60, 200, 60, 15), 151);
    EXPECT_EQ(pc.gfx.write_mode, COPY_PUT);
}

TEST_F(GetPointTest, RightPressEndsAndErasesTheBand) {
    VIEW_COORD_TYPE anchor{50, 60};
    Then(MoveTo(200, 60));
    Then(MoveTo(300, 200));
    Then(PressHere(1));
    GetPoint(&anchor, &pt, &button, 0);
    EXPECT_EQ(button, 1);
    EXPECT_EQ(pt.x, 300);
    EXPECT_EQ(pt.y, 200);
    // (4, 18)-(635, 451) is the whole work area, so no pixel of the band is left anywhere.
    EXPECT_EQ(CountColor(4, 18, 635, 451, 15), 0);
}

TEST_F(GetPointTest, EnterAndEscapeActLikeTheButtons) {
    VIEW_COORD_TYPE anchor{50, 60};
    Then(MoveTo(120, 130));
    Then(Key(KEY_ENTER));
    // Without an anchor, Enter still confirms the point under the pointer.
    GetPoint(nullptr, &pt, &button, 0);
    EXPECT_EQ(button, 0);
    EXPECT_EQ(pt.x, 120);
    EXPECT_EQ(pt.y, 130);

    Then(MoveTo(220, 130));
    Then(Key(KEY_ESC));
    GetPoint(&anchor, &pt, &button, 0);
    EXPECT_EQ(button, 1);
    EXPECT_EQ(pt.x, 220);
    EXPECT_EQ(CountColor(4, 18, 635, 451, 15), 0);
}

TEST_F(GetPointTest, PressOutsideTheWorkAreaCountsWhereThePointerComesBack) {
    // y 5 lies in the menu bar, above the work area at y 18. The point comes from where the
    // pointer is next, (300, 140).
    ThenClick(300, 5);  // over the menu bar
    Then(MoveTo(300, 140));
    GetPoint(nullptr, &pt, &button, 0);
    EXPECT_EQ(button, 0);
    EXPECT_EQ(pt.x, 300);
    EXPECT_EQ(pt.y, 140);
}

TEST_F(GetPointTest, BothButtonsReportLeftAndKeepRightPending) {
    Then([](VirtualPC& p) {
        PcPressButton(p, 0);
        PcPressButton(p, 1);
    });
    GetPoint(nullptr, &pt, &button, 0);
    EXPECT_EQ(button, 0);
    // The right press stays queued, and ReadMouseButton still returns it afterwards.
    EXPECT_EQ(ReadMouseButton(), 1);
}

TEST_F(GetPointTest, PressesMadeBeforeTheCallAreDiscarded) {
    // This press is queued before the call and discarded, so only the later right press counts.
    PcPressButton(pc, 0);
    Then(PressHere(1));
    GetPoint(nullptr, &pt, &button, 0);
    EXPECT_EQ(button, 1);
}

TEST_F(GetPointTest, CoordinatesFollowThePointer) {
    Then(MoveTo(321, 222));
    Then(PressHere(0));
    // With the last argument 1, prevMousePos follows the pointer. With 0 the text stays as it was.
    GetPoint(nullptr, &pt, &button, 1);
    EXPECT_STREQ(toolkit.prevMousePos, "X:321 Y:222");
    Then(MoveTo(400, 300));
    Then(PressHere(0));
    GetPoint(nullptr, &pt, &button, 0);
    EXPECT_STREQ(toolkit.prevMousePos, "X:321 Y:222");
}

TEST_F(GetPointTest, ReadMouseButtonDoesNotWait) {
    // -1 means nothing is pending, and the call does not block. When both buttons are queued,
    // button 0 comes first.
    EXPECT_EQ(ReadMouseButton(), -1);
    PcPressButton(pc, 1);
    EXPECT_EQ(ReadMouseButton(), 1);
    PcPressButton(pc, 0);
    PcPressButton(pc, 1);
    EXPECT_EQ(ReadMouseButton(), 0);
    EXPECT_EQ(ReadMouseButton(), 1);
}

// VGA graphics and the pointer, for the status-line prompt that reads a typed answer.
class StatusLineGetTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StartGraphics(kVga);
        StartPointer();
    }
    // The buffer is filled with '#' first, so the returned string shows exactly where
    // StatusLineGet put the terminating zero. inputlen has to stay below 64.
    std::string Ask(const char* prompt, int inputlen) {
        char out[64];
        std::memset(out, '#', sizeof out);
        StatusLineGet(prompt, out, shell.Si.MenuColor, shell.Si.MenuBkColor, inputlen);
        return out;
    }
    // Pixels of colour c in the character cell at column col of the status line.
    int CellColor(int col, int c) const {
        // Status cells are 8 by 8 pixels and start 4 pixels right and 4 down from the status
        // line's top, so column 6 covers x 52 to 59.
        int x = 4 + 8 * col, y = toolkit.mstaty + 4;
        return CountColor(x, y, x + 7, y + 7, c);
    }
};

TEST_F(StatusLineGetTest, TypedTextAndThePromptWithItsBlankField) {
    Then(TypeText("ab1"));
    Then(Key(KEY_ENTER));
    EXPECT_EQ(Ask("Name: ", 5), "ab1");
    // The prompt is followed by a blank field of inputlen characters: "Name: " plus 5 blanks.
    EXPECT_EQ(user.status_text, "Name:      ");
    EXPECT_GT(CellColor(6, shell.Si.MenuColor), 0);  // 'a' right after the prompt
    // Column 9 is 6 prompt characters plus 3 typed ones, where the cursor stands.
    EXPECT_GT(CellColor(9, shell.Si.MenuColor), 0);  // the cursor behind the text
}

struct TypingCase {
    const char* what;
    std::vector<UserAction> keys;
    int inputlen;
    std::string expected;
};

TEST_F(StatusLineGetTest, Typing) {
    // Each case feeds its keys and then reads with a prompt of two characters; a full field
    // returns without waiting for Enter.
    const TypingCase cases[] = {
        {"Enter first gives an empty text", {Key(KEY_ENTER)}, 10, ""},
        {"a full field ends at once", {TypeText("12345")}, 3, "123"},
        {"braces, bar, tilde and extended keys are ignored",
         {TypeText("a{|}~"), ExtendedKey(0x48), ExtendedKey(0x3B), TypeText("b"), Key(KEY_ENTER)},
         10,
         "ab"},
        {"blank to z are taken", {TypeText(" z.Z"), Key(KEY_ENTER)}, 10, " z.Z"},
        {"backspace removes the last character",
         {TypeText("ab"), Key(KEY_BACKSPACE), TypeText("c"), Key(KEY_ENTER)},
         10,
         "ac"},
        {"escape changes nothing", {TypeText("x"), Key(KEY_ESC), Key(KEY_ENTER)}, 10, "x"},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const UserAction& k : c.keys) Then(k);
        EXPECT_EQ(Ask("? ", c.inputlen), c.expected);
        // The queued actions and keys are cleared so that input a case leaves unused cannot feed
        // the next case.
        user.actions.clear();
        pc.keys.clear();
    }
}

TEST_F(StatusLineGetTest, FullFieldLeavesLaterKeysWaiting) {
    Then(TypeText("12345"));
    EXPECT_EQ(Ask("? ", 3), "123");
    // Only three of the five keys are read; the other two stay queued.
    EXPECT_EQ(pc.keys.size(), 2u);
}

TEST_F(StatusLineGetTest, BackspaceErasesFromTheScreenAndRingsWhenEmpty) {
    Then(Key(KEY_BACKSPACE));
    Then(TypeText("W"));
    Then(Key(KEY_BACKSPACE));
    Then(Key(KEY_ENTER));
    EXPECT_EQ(Ask("? ", 10), "");
    // Only the first Backspace, with the field empty, rings the bell.
    EXPECT_EQ(user.bells.size(), 1u);
    // The W is gone; the cursor stands in its place, and nothing after it.
    setviewport(0, 0, 639, 479, 1);
    setcolor(14);
    outtextxy(300, 300, "_");
    int cursorPixels = CountColor(300, 300, 307, 307, 14);
    ASSERT_GT(cursorPixels, 0);
    EXPECT_EQ(CellColor(2, shell.Si.MenuColor), cursorPixels);
    EXPECT_EQ(CellColor(3, shell.Si.MenuColor), 0);
}

TEST_F(StatusLineGetTest, PointerAndViewportAreBackAfterwards) {
    Then(Key(KEY_ENTER));
    Ask("? ", 4);
    EXPECT_EQ(pc.mouse.hide_counter, 0);
    viewporttype vp;
    getviewsettings(&vp);
    // 451 is the bottom of the drawing viewport that is back in force, the same value the layout
    // tests check.
    EXPECT_EQ(vp.bottom, 451);
}

// Typing, rubbing out and typing again leaves the status line as typing the
// last text alone does, on every screen: the cursor and the rubbed-out
// characters are erased in the colour the box really shows.
TEST_F(StatusLineGetTest, RubbedOutTextLeavesNoTraceOnAnyScreen) {
    // Each mode is paired with the display name whose id the virtual PC reports.
    const std::pair<ModeCase, const char*> screens[] = {
        {kVga, "vga"}, {kEga, "ega"}, {kCga, "cga"}, {kMcga, "mcga"}};
    for (const auto& [m, display] : screens) {
        SCOPED_TRACE(m.name);
        // Graphics are closed and the display id is changed before StartGraphics, so the mode
        // starts on the matching display.
        closegraph();
        uint32_t id = 0;
        ASSERT_TRUE(VideoIdForName(display, &id));
        pc.video_id = id;
        StartGraphics(m);
        const auto status_rows = [&] {
            // The pixels from row mstaty to the end of the screen, which is the status line's
            // band.
            const auto first = pc.screen.pixels.begin() + toolkit.mstaty * pc.screen.width;
            return std::vector<uint8_t>(first, pc.screen.pixels.end());
        };
        Then(TypeText("xy"));
        Then(Key(KEY_ENTER));
        EXPECT_EQ(Ask("New filename: ", 20), "xy");
        const std::vector<uint8_t> typed_once = status_rows();
        Then(TypeText("ab"));
        Then(Key(KEY_BACKSPACE));
        Then(Key(KEY_BACKSPACE));
        Then(TypeText("xy"));
        Then(Key(KEY_ENTER));
        EXPECT_EQ(Ask("New filename: ", 20), "xy");
        // The second run's status band must match the first byte for byte.
        EXPECT_EQ(status_rows(), typed_once);
    }
}

}  // namespace
