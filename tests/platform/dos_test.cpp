// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/dos.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bgi.h"
#include "platform/frontend.h"
#include "support/headless_session.h"

namespace {

// AX selects the mouse function and BX, CX and DX carry its inputs. The registers are copied into
// locals, so the caller's arguments stay unchanged. AX is returned, and each updated register is
// written only to an output pointer that is not null.
int Service(int ax, int bx = 0, int cx = 0, int dx = 0, int* out_bx = nullptr,
            int* out_cx = nullptr, int* out_dx = nullptr) {
    int rbx = bx, rcx = cx, rdx = dx;
    int33(&ax, &rbx, &rcx, &rdx);
    if (out_bx) *out_bx = rbx;
    if (out_cx) *out_cx = rcx;
    if (out_dx) *out_dx = rdx;
    return ax;
}

// Function 5 returns in BX the press count of the given button, and that count is what is returned
// here.
int Presses(int button) {
    int count = 0;
    Service(5, button, 0, 0, &count);
    return count;
}

class MouseDriverTest : public ::testing::Test {
  protected:
    // Every test starts in graphics mode with the driver reset by function 0, which leaves the
    // pointer hidden.
    void SetUp() override {
        session.StartGraphics();
        Service(0);
    }
    HeadlessSession session;
};

// Function 0 is called just after each session is built, and its answer is expected to follow that
// session: nonzero with a mouse, 0 when it is built with mouse = false.
TEST(MouseDriver, ResetAnswersOnlyWhenADriverIsConfigured) {
    HeadlessSession with;
    EXPECT_NE(Service(0), 0);
    HeadlessSession without({.mouse = false});
    EXPECT_EQ(Service(0), 0);
}

// Expected counter values: the reset gives -1, hidden; a show gives 0, visible; a second show
// stays at 0; a hide gives -1; another hide gives -2; a show gives -1, still hidden; a show gives
// 0, visible again.
TEST_F(MouseDriverTest, HideCounterNeedsAsManyShowsAsHidesAndNeverRisesAboveZero) {
    EXPECT_FALSE(PcPointerVisible(session.pc()));  // a reset leaves it hidden
    Service(1);
    EXPECT_TRUE(PcPointerVisible(session.pc()));
    Service(1);  // an extra show does nothing...
    Service(2);  // ...so one hide hides
    EXPECT_FALSE(PcPointerVisible(session.pc()));
    Service(2);
    Service(1);
    EXPECT_FALSE(PcPointerVisible(session.pc()));
    Service(1);
    EXPECT_TRUE(PcPointerVisible(session.pc()));
}

// Before any query, button 0 is pressed twice and button 1 once. Each query returns that button's
// presses and clears only that button's count.
TEST_F(MouseDriverTest, PressesAreCountedPerButtonSinceTheLastQueryOfThatButton) {
    session.PressButton(0);
    session.ReleaseButton(0);
    session.PressButton(0);
    session.ReleaseButton(0);
    session.PressButton(1);
    EXPECT_EQ(Presses(0), 2);
    EXPECT_EQ(Presses(0), 0);
    EXPECT_EQ(Presses(1), 1);  // asking about the left one kept the right one
    EXPECT_EQ(Presses(1), 0);
}

// Function 3 returns x in CX and y in DX, and function 4 sets the position from CX and DX. Both
// are clamped to 0..639 and 0..479: moving to 700,-5 reads back as 639,0, and setting -10,9999
// gives 0,479.
TEST_F(MouseDriverTest, PositionIsClampedToTheScreenAndCanBeSet) {
    int x = 0, y = 0;
    session.MovePointer(700, -5);
    Service(3, 0, 0, 0, nullptr, &x, &y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 0);
    Service(4, 0, 123, 456);
    Service(3, 0, 0, 0, nullptr, &x, &y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 456);
    Service(4, 0, -10, 9999);
    Service(3, 0, 0, 0, nullptr, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 479);
}

// The 6-byte buffer holds five characters and the terminator. After "abX" and a backspace, only
// "cde" of "cdefgh" fits. Backspace echoes as "\b \b", Up echoes nothing, and Enter ends the line
// with a newline.
TEST(Console, GetsEchoesEditsWithBackspaceAndKeepsWithinTheBuffer) {
    HeadlessSession session(
        {.script = "type abX\nkey Backspace\ntype cdefgh\nkey Up\nkey Enter\n"});
    char buffer[6];
    con_gets(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(session.ConsoleOutput(), "abX\b \bcde\n");
    EXPECT_EQ(PcConsoleText(session.pc()).substr(0, 6), "abcde\n");
}

// An extended key arrives as 0 followed by its code: Left gives 0x4B and F12 gives 0x86. Once the
// script has nothing left, a further con_getch throws PlatformStop.
TEST(Console, GetchWaitsForTheKeyAndGivesExtendedKeysInTwoParts) {
    HeadlessSession session({.script = "key Left\nkey F12\n"});
    EXPECT_EQ(con_getch(), 0);
    EXPECT_EQ(con_getch(), 0x4B);
    EXPECT_EQ(con_kbhit(), 0);  // one query is not yet waiting
    EXPECT_EQ(con_getch(), 0);
    EXPECT_EQ(con_getch(), 0x86);
    EXPECT_THROW(con_getch(), PlatformStop);  // nothing more will come
}

TEST(Console, ScrollsWhenTheScreenIsFull) {
    HeadlessSession session;
    for (int i = 0; i < 30; ++i) con_printf("line %d\n", i);
    std::string text = PcConsoleText(session.pc());
    EXPECT_EQ(text.substr(0, 8), "line 6\nl");
    EXPECT_NE(text.find("line 29\n"), std::string::npos);
    // After a clear the next output starts on the top row.
    con_clrscr();
    con_puts("x");
    EXPECT_EQ(PcConsoleText(session.pc()).substr(0, 2), "x\n");
}

TEST(Console, LongLinesWrapAtEightyColumns) {
    HeadlessSession session;
    con_puts(std::string(85, 'a').c_str());
    // 85 characters fill 80 columns, and the other 5 start the next row; each row reads back
    // ending in a newline.
    EXPECT_EQ(PcConsoleText(session.pc()).substr(0, 87), std::string(80, 'a') + "\naaaaa\n");
}

TEST(Console, ClosingGraphicsBlanksTheTextScreen) {
    HeadlessSession session;
    con_puts("title");
    session.StartGraphics();
    // closegraph leaves an empty text screen, so "title" is gone and "End" lands on the top row.
    closegraph();
    con_puts("End");
    EXPECT_EQ(PcConsoleText(session.pc()).substr(0, 4), "End\n");
}

// Each tone is traced with its pitch and the virtual milliseconds it lasted. The second nosound,
// with no tone playing, traces nothing. The clock advances only through the delays, 10 + 10 = 20.
TEST(Speaker, TonesAreTracedWithTheirVirtualDuration) {
    HeadlessSession session;
    sound(640);
    delay(10);
    sound(320);  // a new pitch ends the previous tone
    delay(10);
    nosound();
    nosound();
    EXPECT_EQ(session.Trace(), (std::vector<std::string>{"tone 640 10", "tone 320 10"}));
    EXPECT_EQ(session.NowMs(), 20u);
}

TEST(Platform, StatusVideoIdAndExit) {
    HeadlessSession session({.video = "vga+mono"});
    EXPECT_EQ(PlatformVideoId(), 0x01010505u);
    PlatformReportStatus(12, "NO OBJECTS FOUND ");
    // The status text is kept exactly, trailing space included, and is also traced with its
    // number.
    EXPECT_EQ(session.LastStatus(), "NO OBJECTS FOUND ");
    EXPECT_EQ(session.Trace().back(), "status 12 NO OBJECTS FOUND ");
    try {
        // ProgramExit throws ProgramExitRequest carrying the code instead of ending the process;
        // FAIL catches the case where it returns.
        ProgramExit(7);
        FAIL();
    } catch (const ProgramExitRequest& request) {
        EXPECT_EQ(request.code, 7);
    }
}

}  // namespace
