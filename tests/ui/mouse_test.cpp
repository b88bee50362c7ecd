// SPDX-License-Identifier: GPL-2.0-or-later
// The pointer: the driver's press counts, and the keyboard-driven pointer with
// its soft cursor.
#include "ui/ui_harness.h"

namespace {

using namespace mouse_emulation;

constexpr uint8_t SCAN_HOME = 0x47, SCAN_UP = 0x48, SCAN_PGUP = 0x49, SCAN_LEFT = 0x4B,
                  SCAN_RIGHT = 0x4D, SCAN_END = 0x4F, SCAN_DOWN = 0x50, SCAN_PGDN = 0x51,
                  SCAN_INSERT = 0x52, SCAN_DELETE = 0x53;

// Every driver test starts VGA graphics first and then the pointer with the mouse driver present,
// so each test begins with the driver's pointer shown at the origin.
class DriverTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StartGraphics(kVga);
        StartPointer(true);
    }
};

TEST_F(DriverTest, InitShowsThePointerAtTheOrigin) {
    EXPECT_EQ(pointer.mouseexists, 1);
    EXPECT_EQ(pc.mouse.hide_counter, 0);
    int x = -1, y = -1;
    getmousecoords(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    movemouse(320, 240);
    getmousecoords(&x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
}

// A query reports whether any press happened since the last one, not how many: two presses give 1,
// and the query clears the count, so the next one gives 0.
TEST_F(DriverTest, TwoPressesBetweenQueriesAreOne) {
    PcPressButton(pc, 0);
    PcPressButton(pc, 0);
    EXPECT_EQ(mousebuttonpressed(0), 1);
    EXPECT_EQ(mousebuttonpressed(0), 0);
}

// Asking for button 2 takes the left press only: the left is then spent and gives 0, the right
// press is still there for its own query, and once both are taken ReadMouseButton has nothing left
// and gives -1.
TEST_F(DriverTest, EitherButtonReportsLeftAndLeavesRightPending) {
    PcPressButton(pc, 0);
    PcPressButton(pc, 1);
    EXPECT_EQ(mousebuttonpressed(2), 1);
    EXPECT_EQ(mousebuttonpressed(0), 0);
    EXPECT_EQ(mousebuttonpressed(1), 1);
    EXPECT_EQ(ReadMouseButton(), -1);
}

// Each hide lowers the driver's counter and each show raises it: two hides and a show leave -1,
// and further shows stop at 0.
TEST_F(DriverTest, HideAndShowFollowTheDriversCounter) {
    Mhidemouse();
    Mhidemouse();
    Mshowmouse();
    EXPECT_EQ(pc.mouse.hide_counter, -1);
    Mshowmouse();
    Mshowmouse();  // never above 0
    EXPECT_EQ(pc.mouse.hide_counter, 0);
}

// The arguments are the box's left, top, right and bottom, then the point. Both corners count as
// inside, (9,30) lies one column left of the box and (20,41) one row below it, and negative
// coordinates are compared as signed numbers.
TEST(MouseInBox, EdgesIncludedSignedCompare) {
    EXPECT_EQ(mouseinbox(10, 20, 30, 40, 10, 20), 1);
    EXPECT_EQ(mouseinbox(10, 20, 30, 40, 30, 40), 1);
    EXPECT_EQ(mouseinbox(10, 20, 30, 40, 9, 30), 0);
    EXPECT_EQ(mouseinbox(10, 20, 30, 40, 20, 41), 0);
    EXPECT_EQ(mouseinbox(-5, -5, 5, 5, -1, -1), 1);
}

// The pattern is painted before StartPointer(false) draws the soft cursor, so origin_before holds
// what the cursor covers and must bring back when it goes.
class KeyboardPointerTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StartGraphics(kVga);
        // Something under the cursor's first place, to see it come back.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) SetPixel(x, y, (x + y) % 3 + 4);
        origin_before = Square(0, 0);
        StartPointer(false);
    }
    // Gives the 9 by 9 square from (left, top) row by row, cut off at the screen's edge, so a
    // square near a corner holds fewer pixels.
    std::vector<int> Square(int left, int top) const {
        std::vector<int> pixels;
        for (int y = top; y < top + 9 && y <= getmaxy(); ++y)
            for (int x = left; x < left + 9 && x <= getmaxx(); ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    }
    std::vector<int> origin_before;
    void Extended(uint8_t scan, int times = 1) {
        for (int i = 0; i < times; ++i) PcPushExtendedKey(pc, scan);
    }
    // Lets the pointer module read every waiting key.
    void Drain(int whichbutton = 0) {
        while (!pc.keys.empty()) _getkbinteraction(whichbutton);
    }
};

// With no driver the keyboard pointer starts with a step of 1. Its limits are one less than VGA's
// 639 by 479, so the 9-pixel square can still hang past the edge.
TEST_F(KeyboardPointerTest, InitDrawsTheSoftCursorAtTheOrigin) {
    EXPECT_EQ(pointer.mouseexists, 0);
    EXPECT_EQ(pointer._cursoron, 1);
    EXPECT_EQ(pointer._cinc, 1);
    EXPECT_EQ(pointer._cmaxx, 638);
    EXPECT_EQ(pointer._cmaxy, 478);
    EXPECT_EQ(Pixel(1, 1), 15);  // the tip
    EXPECT_EQ(Pixel(4, 4), 15);  // the shaft
    EXPECT_EQ(Pixel(7, 1), 0);   // the black square around it
    EXPECT_EQ(Pixel(8, 8), 0);
}

TEST_F(KeyboardPointerTest, ToggleRestoresTheScreenUnderTheCursor) {
    hidemouse();
    EXPECT_EQ(pointer._cursoron, 0);
    EXPECT_EQ(Square(0, 0), origin_before);
    // A second hide without a show draws the cursor again.
    hidemouse();
    EXPECT_EQ(pointer._cursoron, 1);
    EXPECT_EQ(Pixel(1, 1), 15);
    showmouse();
    EXPECT_EQ(Square(0, 0), origin_before);
}

TEST_F(KeyboardPointerTest, ToggleKeepsViewportAndCurrentPosition) {
    setviewport(4, 18, 635, 451, 1);
    moveto(33, 44);
    showmouse();
    viewporttype vp;
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 4);
    EXPECT_EQ(vp.top, 18);
    EXPECT_EQ(getx(), 33);
    EXPECT_EQ(gety(), 44);
}

// From the origin, 700 Right presses stop at 638 and 500 Down presses stop at 478. Five Left
// presses give 633 and three Up presses give 475, one step each.
TEST_F(KeyboardPointerTest, ArrowsStopAtTheLimits) {
    Extended(SCAN_RIGHT, 700);
    Drain();
    EXPECT_EQ(pointer._cx, 638);
    Extended(SCAN_DOWN, 500);
    Drain();
    EXPECT_EQ(pointer._cy, 478);
    Extended(SCAN_LEFT, 5);
    Extended(SCAN_UP, 3);
    Drain();
    EXPECT_EQ(pointer._cx, 633);
    EXPECT_EQ(pointer._cy, 475);
    // The cursor hanging over the screen's corner does no harm and leaves
    // the screen as it was when it goes.
    hidemouse();
    for (int y = 470; y < 480; ++y)
        for (int x = 630; x < 640; ++x) SetPixel(x, y, 5);
    std::vector<int> corner = Square(631, 471);
    showmouse();
    Extended(SCAN_RIGHT, 5);
    Extended(SCAN_DOWN, 5);
    Drain();
    // At the limit (638,478), the tip's offset of one gives (639,479), the screen's last pixel,
    // while the rest of the square lies off screen.
    EXPECT_EQ(Pixel(639, 479), 15);  // the tip, one pixel in from the cursor's corner
    hidemouse();
    EXPECT_EQ(Square(631, 471), corner);
}

// Every diagonal key moves one step on both axes from (100,100); the cursor is hidden before the
// position is set and shown after, so it is drawn again at the new place.
TEST_F(KeyboardPointerTest, DiagonalKeysMoveOnlyTheFreeAxisAtALimit) {
    struct Case {
        uint8_t scan;
        int dx, dy;
    };
    const Case cases[] = {
        {SCAN_HOME, -1, -1}, {SCAN_PGUP, 1, -1}, {SCAN_END, -1, 1}, {SCAN_PGDN, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scan);
        hidemouse();
        pointer._cx = 100;
        pointer._cy = 100;
        showmouse();
        Extended(c.scan);
        Drain();
        EXPECT_EQ(pointer._cx, 100 + c.dx);
        EXPECT_EQ(pointer._cy, 100 + c.dy);
    }
    // At the top edge Home still moves left.
    hidemouse();
    pointer._cx = 100;
    pointer._cy = 0;
    showmouse();
    Extended(SCAN_HOME);
    Drain();
    EXPECT_EQ(pointer._cx, 99);
    EXPECT_EQ(pointer._cy, 0);
}

// Starting from a step of 1, each '+' adds 6 up to 37, then the step goes to 32 and stays there.
// Each '-' takes 6 away until 2, then the step goes to 1 and stays there.
TEST_F(KeyboardPointerTest, StepGrowsAndShrinksInSixes) {
    const int up[] = {7, 13, 19, 25, 31, 37, 32, 32};
    for (int expected : up) {
        PcPushKey(pc, '+');
        Drain();
        EXPECT_EQ(pointer._cinc, expected);
    }
    const int down[] = {26, 20, 14, 8, 2, 1, 1};
    for (int expected : down) {
        PcPushKey(pc, '-');
        Drain();
        EXPECT_EQ(pointer._cinc, expected);
    }
}

TEST_F(KeyboardPointerTest, InsertAndDeleteArePresses) {
    // Asking for the left button: every Insert is a press, down or up.
    PcPushExtendedKey(pc, SCAN_INSERT);
    EXPECT_EQ(mousebuttonpressed(0), 1);
    PcPushExtendedKey(pc, SCAN_INSERT);
    EXPECT_EQ(mousebuttonpressed(0), 1);
    EXPECT_EQ(mousebuttonpressed(0), 0);
    // A Delete that puts the right button down while the left one is asked
    // about is kept for the next query of the right button.
    PcPushExtendedKey(pc, SCAN_DELETE);
    EXPECT_EQ(mousebuttonpressed(0), 0);
    EXPECT_EQ(pointer._numrpress, 1);
    EXPECT_EQ(mousebuttonpressed(1), 1);
    EXPECT_EQ(mousebuttonpressed(1), 0);
    // Releasing it while the left is asked about stores nothing.
    PcPushExtendedKey(pc, SCAN_DELETE);
    EXPECT_EQ(mousebuttonpressed(0), 0);
    EXPECT_EQ(pointer._numrpress, 0);
}

// A key the pointer does not use is still taken from the queue and handed back: a plain key as its
// code, an extended key as its scan code times 256 (0x3B gives 0x3B00). With nothing waiting the
// result is 0.
TEST_F(KeyboardPointerTest, OtherKeysAreConsumedWithoutEffect) {
    PcPushKey(pc, 'q');
    EXPECT_EQ(_getkbinteraction(0), 'q');
    PcPushExtendedKey(pc, 0x3B);  // F1
    EXPECT_EQ(_getkbinteraction(0), 0x3B00);
    EXPECT_TRUE(pc.keys.empty());
    EXPECT_EQ(pointer._cx, 0);
    EXPECT_EQ(pointer._cy, 0);
    EXPECT_EQ(_getkbinteraction(0), 0);  // nothing waiting
}

// The two polls take the Right and the Insert in turn; the press is only counted in _numlpress,
// and it is the later query that reports it and spends it.
TEST_F(KeyboardPointerTest, PollMovesThePointerAndKeepsPressesForLater) {
    Extended(SCAN_RIGHT);
    Extended(SCAN_INSERT);
    pollmouse();
    pollmouse();
    EXPECT_EQ(pointer._cx, 1);
    EXPECT_EQ(pointer._numlpress, 1);
    EXPECT_EQ(mousebuttonpressed(0), 1);
    EXPECT_EQ(mousebuttonpressed(0), 0);
}

// movemouse puts the pointer past _cmaxx (638), so only the first column of the cursor's square,
// its black edge, is left on screen.
TEST_F(KeyboardPointerTest, MovemouseIgnoresTheLimits) {
    movemouse(639, 10);
    EXPECT_EQ(pointer._cx, 639);
    int x, y;
    getmousecoords(&x, &y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(pointer._cursoron, 1);
    EXPECT_EQ(Pixel(639, 10), 0);  // the visible column of the cursor's square
    hidemouse();
}

// The fixture's graphics and pointer are torn down and graphics are started again with no driver.
// The second heap allocation then fails inside initmouse: the program must end with code 1, print
// the message, leave graphics mode and hold no more live blocks than before.
TEST_F(KeyboardPointerTest, NoMemoryForTheCursorEndsTheProgram) {
    closegraph();
    ResetProgramState();
    StartGraphics(kVga);
    pc.mouse.driver_present = false;
    size_t blocksBefore = HeapGetStats().live_blocks;
    HeapFailNth(2);
    try {
        initmouse();
        FAIL() << "expected the program to end";
    } catch (const ProgramExitRequest& end) {
        EXPECT_EQ(end.code, 1);
    }
    EXPECT_NE(user.console.find("Not enough memory for program.\n"), std::string::npos);
    EXPECT_FALSE(pc.screen.graphics);
    EXPECT_EQ(HeapGetStats().live_blocks, blocksBefore);
}

}  // namespace
