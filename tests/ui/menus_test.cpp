// SPDX-License-Identifier: GPL-2.0-or-later
// The menu bar and the pop-up menus: placement, drawing, choosing and the
// rules by which a press cancels or is thrown away.
#include "ui/ui_harness.h"

namespace {

const char* const kBar[] = {"  Create ", "  Erase  ", " Objects ", "   File  ",
                            "   Misc  ", "   Exit  ", nullptr};

// The main menu's entry rectangles as the bar leaves them on a 640-pixel screen.
void SetBarRectangles() {
    for (int i = 0; i < 6; ++i) {
        toolkit.topLeft[i] = {static_cast<int16_t>(8 + 80 * i - 1), 3};
        toolkit.botRight[i] = {static_cast<int16_t>(8 + 80 * i + 72), 12};
    }
}

class MenuBarTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StartGraphics(kVga);
        StartPointer();
    }
};

TEST_F(MenuBarTest, EntriesAndSeparatorsStandAtTheirPlaces) {
    ThenClick(200, 8);
    ASSERT_EQ(GrafMenuSelect(kBar, MENU_BAR_KEEP), 2);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(toolkit.topLeft[i].x, 8 + 80 * i - 1);
        EXPECT_EQ(toolkit.topLeft[i].y, 3);
        EXPECT_EQ(toolkit.botRight[i].x, 8 + 80 * i + 72);
        EXPECT_EQ(toolkit.botRight[i].y, 12);
    }
    for (int x : {4, 84, 164, 244, 324, 404, 484}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(CountColor(x, 4, x, 12, toolkit.barColor), 9);
        EXPECT_NE(Pixel(x, 3), toolkit.barColor);
        EXPECT_NE(Pixel(x, 13), toolkit.barColor);
    }
    // The bar's frame and face.
    EXPECT_EQ(Pixel(0, 0), toolkit.topBorderColor);
    EXPECT_EQ(Pixel(639, 16), toolkit.botBorderColor);
    EXPECT_EQ(Pixel(600, 8), toolkit.infoColor);
    for (void* saved : toolkit.menuPtrs) EXPECT_EQ(saved, nullptr);
    EXPECT_EQ(pc.mouse.hide_counter, 0);
}

TEST_F(MenuBarTest, ChosenEntryStaysHighlighted) {
    ThenClick(100, 8);
    ASSERT_EQ(GrafMenuSelect(kBar, MENU_BAR_KEEP), 1);
    // Inverted: the face colour 7 of the entry's blank cells is now 8.
    EXPECT_EQ(Pixel(90, 8), 7 ^ 15);
    EXPECT_EQ(Pixel(10, 8), 7);  // the other entries look normal
}

TEST_F(MenuBarTest, PressesOffTheEntriesAreThrownAway) {
    ThenClick(84, 8);      // on a separator
    ThenClick(100, 200);   // in the work area
    ThenClick(600, 8);     // right of the last entry
    ThenClick(100, 8, 1);  // right button on an entry
    Then(MoveTo(200, 8));
    Then(PressHere(0));
    EXPECT_EQ(GrafMenuSelect(kBar, MENU_BAR_KEEP), 2);
}

TEST_F(MenuBarTest, LeavingAnEntryRestoresItsLook) {
    int nextHighlighted = -1, highlighted = -1, restored = -1;
    Then(MoveTo(100, 8));
    Then([&](VirtualPC& p) {
        highlighted = Pixel(90, 8);
        PcMovePointer(p, 200, 8);
    });
    Then([&](VirtualPC&) {
        restored = Pixel(90, 8);
        nextHighlighted = Pixel(170, 8);
    });
    Then(PressHere(0));
    EXPECT_EQ(GrafMenuSelect(kBar, MENU_BAR_KEEP), 2);
    EXPECT_EQ(highlighted, 7 ^ 15);
    EXPECT_EQ(restored, 7);
    EXPECT_EQ(nextHighlighted, 7 ^ 15);
}

TEST_F(MenuBarTest, PressReportedAsThePointerLeavesIsDiscarded) {
    Then(MoveTo(100, 8));
    Then([](VirtualPC& p) {
        PcMovePointer(p, 100, 100);
        PcPressButton(p, 0);
        PcReleaseButton(p, 0);
    });
    Then(MoveTo(100, 8));
    ThenClick(250, 8);
    EXPECT_EQ(GrafMenuSelect(kBar, MENU_BAR_KEEP), 3);
}

TEST_F(MenuBarTest, EraseItemBlanksTheBarWhenItMatches) {
    ThenClick(100, 8);
    ASSERT_EQ(GrafMenuSelect(kBar, 1), 1);
    EXPECT_EQ(CountColor(0, 0, 639, 12, toolkit.bkColor), 640 * 13);
    ThenClick(100, 8);
    ASSERT_EQ(GrafMenuSelect(kBar, 4), 1);
    EXPECT_GT(CountColor(0, 0, 639, 12, toolkit.infoColor), 0);
    ThenClick(450, 8);
    ASSERT_EQ(GrafMenuSelect(kBar, MENU_BAR_BLANK), 5);
    EXPECT_EQ(CountColor(0, 0, 639, 12, toolkit.bkColor), 640 * 13);
}

TEST_F(MenuBarTest, ChoiceSoundsAndLeavesNoPressPending) {
    Then(MoveTo(100, 8));
    Then([](VirtualPC& p) {
        PcPressButton(p, 0);
        PcPressButton(p, 1);
    });
    ASSERT_EQ(GrafMenuSelect(kBar, MENU_BAR_KEEP), 1);
    EXPECT_EQ(ReadMouseButton(), -1);
    ASSERT_GE(user.tones.size(), 2u);
    EXPECT_EQ(user.tones[user.tones.size() - 2].first, 640u);
}

TEST(FindSelection, LowestContainingRectangleEdgesIncluded) {
    VIEW_COORD_TYPE tl[3] = {{0, 0}, {10, 0}, {5, 0}};
    VIEW_COORD_TYPE br[3] = {{9, 9}, {19, 9}, {15, 9}};
    struct Case {
        int16_t x, y;
        int entries;
        int expected;
    };
    const Case cases[] = {
        {9, 9, 3, 0},   {10, 0, 3, 1}, {20, 5, 3, -1},
        {5, 10, 3, -1}, {3, 3, 0, 0},  // the first rectangle is looked at even for 0 entries
        {12, 3, 1, -1},
    };
    for (const Case& c : cases) {
        VIEW_COORD_TYPE at{c.x, c.y};
        EXPECT_EQ(findselection(&at, tl, br, c.entries), c.expected) << c.x << "," << c.y;
    }
}

// ---- Pop-up menus -------------------------------------------------------------

const char* const kMenu[] = {"Title", "Prompt", "One", "Two", "Done", nullptr};
const char* const kMenuSel = "NNSSS";

class PopupTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StartGraphics(kVga);
        StartPointer();
        SetBarRectangles();
    }
    // Below entry 0: box (7, 18)-(7 + 6 * 8 + 8, 18 + 5 * 8 + 9) = (7, 18)-(63, 67).
    static int RowY(int row) { return 18 + 4 + 8 * row + 3; }
};

TEST_F(PopupTest, DropsBelowItsEntryAndReturnsTheRowCountingEveryRow) {
    int rowPixel = -1;
    Then([&](VirtualPC& p) {
        rowPixel = CountColor(11, 22, 59, 29, toolkit.promptColor);
        PcMovePointer(p, 30, RowY(3));
    });
    Then(PressHere(0));
    EXPECT_EQ(VertMenu(0, kMenu, kMenuSel, 1), 3);
    EXPECT_GT(rowPixel, 0);  // the title row is written in the prompt colour
}

TEST_F(PopupTest, BoxEdgesAndRowsStandWhereTheyShould) {
    std::vector<int> seen;
    Then([&](VirtualPC&) {
        seen = {Pixel(7, 18), Pixel(63, 18), Pixel(63, 67), Pixel(30, 66), Pixel(8, 40)};
    });
    ThenClick(30, RowY(4));
    EXPECT_EQ(VertMenu(0, kMenu, kMenuSel, 1), 4);
    EXPECT_EQ(seen, (std::vector<int>{toolkit.topBorderColor, toolkit.botBorderColor,
                                      toolkit.botBorderColor, toolkit.botBorderColor,
                                      toolkit.topBorderColor}));
}

TEST_F(PopupTest, SaveRestoresTheScreenExactly) {
    SetPixel(30, 40, 13);
    std::vector<uint8_t> before = pc.screen.pixels;
    ThenClick(30, RowY(2));
    EXPECT_EQ(VertMenu(0, kMenu, kMenuSel, 1), 2);
    EXPECT_EQ(pc.screen.pixels, before);
    for (void* saved : toolkit.menuPtrs) EXPECT_EQ(saved, nullptr);
    EXPECT_EQ(HeapGetStats().live_blocks, 0u);
}

TEST_F(PopupTest, WithoutSaveTheWorkAreaIsRedrawnAndTheRestStays) {
    SetPixel(30, 40, 13);
    ThenClick(30, RowY(2));
    EXPECT_EQ(VertMenu(0, kMenu, kMenuSel, 0), 2);
    EXPECT_EQ(Pixel(30, 40), 0);  // cleared with the work area, box and all
    EXPECT_EQ(Pixel(7, 18), 0);
    EXPECT_EQ(Pixel(0, 100), toolkit.topBorderColor);  // the frame outside it stays
}

struct CancelCase {
    const char* what;
    int x, y, button;
    int expected;  // -2 cancels; anything else: the press was discarded
};

TEST_F(PopupTest, WhereAPressCancelsAndWhereItIsDiscarded) {
    const CancelCase cases[] = {
        {"left above the box", 30, 10, 0, MENU_CANCELLED},
        {"right beside the box", 200, 40, 1, MENU_CANCELLED},
        {"left margin of the rows", 9, RowY(2), 0, MENU_CANCELLED},
        {"top margin of the rows", 30, 19, 0, MENU_CANCELLED},
        {"right margin of the rows", 61, RowY(2), 0, MENU_CANCELLED},
        {"well below the box", 30, 120, 0, MENU_CANCELLED},
        {"lower margin of the box", 30, 64, 0, 3},
        {"two pixels below the box", 30, 69, 0, 3},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.what);
        ThenClick(c.x, c.y, c.button);
        ThenClick(30, RowY(3));
        EXPECT_EQ(VertMenu(0, kMenu, kMenuSel, 1), c.expected);
        user.actions.clear();
        MpurgeButtons();
    }
}

TEST_F(PopupTest, PressOnAPromptRowStaysPending) {
    int pendingAfterWaiting = -1;
    ThenClick(30, RowY(0));
    Then([&](VirtualPC& p) { pendingAfterWaiting = p.mouse.presses[0]; });
    // Straight onto a selectable row: chosen at once.
    Then(MoveTo(30, RowY(2)));
    EXPECT_EQ(VertMenu(0, kMenu, kMenuSel, 1), 2);
    EXPECT_EQ(pendingAfterWaiting, 1);
}

TEST_F(PopupTest, WithoutSelectionStringOnlyTheLastRowCounts) {
    ThenClick(30, RowY(2));
    Then(MoveTo(30, RowY(3)));
    Then(MoveTo(30, RowY(4)));
    EXPECT_EQ(VertMenu(0, kMenu, nullptr, 1), 4);
    ThenClick(500, 300, 1);
    EXPECT_EQ(VertMenu(-1, kMenu, nullptr, 1), MENU_CANCELLED);
}

TEST_F(PopupTest, ShortSelectionStringMakesTheRestDisplayRows) {
    ThenClick(30, RowY(4));  // row 4 has no type character: display row
    Then(MoveTo(30, RowY(2)));
    EXPECT_EQ(VertMenu(0, kMenu, "NNS", 1), 2);
}

TEST_F(PopupTest, TwoPressesOutsideInOneQueryCancelOnce) {
    Then([](VirtualPC& p) {
        PcMovePointer(p, 300, 300);
        for (int i = 0; i < 2; ++i) {
            PcPressButton(p, 0);
            PcReleaseButton(p, 0);
        }
    });
    EXPECT_EQ(VertMenu(0, kMenu, kMenuSel, 1), MENU_CANCELLED);
    EXPECT_EQ(ReadMouseButton(), -1);
}

struct PlacementCase {
    const char* what;
    ModeCase mode;
    int index;
    int rows;
    int len;
    int left, top, right, bottom;
};

TEST_F(PopupTest, Placement) {
    const PlacementCase cases[] = {
        // x = 319 - 8 * 10 / 2, y = 239 - 4 - 8 * 3 / 2.
        {"centred", kVga, -1, 3, 10, 279, 223, 367, 256},
        // No menu-bar entry to drop below: centred rather than read off the table.
        {"index past the entry table", kVga, kMaxMenuEntries, 3, 10, 279, 223, 367, 256},
        {"below the third entry", kVga, 2, 2, 8, 167, 18, 239, 43},
        // Below "   Exit  " a 30-character row would end at 655: moved left.
        {"past the right edge", kVga, 5, 2, 30, 391, 18, 639, 43},
        // Wider than the screen: the left edge stops at 0.
        {"wider than the screen", kVga, -1, 1, 90, 0, 231, 639, 248},
        // 30 rows on a 200-line screen: moved up, top clipped at 0.
        {"taller than the screen", kCga, -1, 30, 5, 299, 0, 347, 199},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        closegraph();
        ResetProgramState();
        StartGraphics(c.mode);
        StartPointer();
        SetBarRectangles();
        std::vector<std::string> rows(c.rows, std::string(c.len, 'x'));
        std::vector<const char*> items;
        for (const std::string& r : rows) items.push_back(r.c_str());
        items.push_back(nullptr);
        std::vector<int> corners;
        Then([&](VirtualPC& p) {
            // Find the frame: its top-left and bottom-right corner pixels.
            corners = {Pixel(c.left, c.top), Pixel(c.right, c.bottom)};
            PcMovePointer(p, 0, 0);
        });
        Then(PressHere(1));
        EXPECT_EQ(VertMenu(c.index, items.data(), nullptr, 1), MENU_CANCELLED);
        ASSERT_EQ(corners.size(), 2u);
        EXPECT_EQ(corners[0], toolkit.topBorderColor);
        EXPECT_EQ(corners[1], toolkit.botBorderColor);
        user.actions.clear();
    }
}

TEST_F(PopupTest, NoMemoryForTheBackgroundIsReportedAndTheMenuStillWorks) {
    HeapFailNth(1);
    ThenClick(30, RowY(3));
    EXPECT_EQ(VertMenu(0, kMenu, kMenuSel, 1), 3);
    EXPECT_EQ(user.status_text, "Out of MEMORY for screen menus!");
    EXPECT_EQ(user.status_color, 12);
    EXPECT_EQ(HeapGetStats().live_blocks, 0u);
}

TEST_F(PopupTest, ThePointerShowsWhileTheMenuWaits) {
    int counter = -99;
    Then([&](VirtualPC&) { counter = pc.mouse.hide_counter; });
    ThenClick(30, RowY(2));
    VertMenu(0, kMenu, kMenuSel, 1);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(pc.mouse.hide_counter, 0);
}

// ---- Keys while a menu waits ------------------------------------------------

constexpr uint8_t kKeyEnter = 13, kKeyEscape = 27;

// Escape closes a pop-up as a press outside it does, wherever the pointer is;
// other keys are dropped, so none is left for the next point or answer.
TEST_F(PopupTest, EscapeClosesThePopupAndNoKeyIsLeftOver) {
    for (const int row : {-1, 1, 3}) {  // outside, on a prompt row, on a selectable row
        SCOPED_TRACE(row);
        Then(MoveTo(row < 0 ? 300 : 30, row < 0 ? 300 : RowY(row)));
        Then(Key('x'));
        Then(Key(kKeyEscape));
        EXPECT_EQ(VertMenu(0, kMenu, kMenuSel, 1), MENU_CANCELLED);
        EXPECT_TRUE(pc.keys.empty());
    }
}

TEST_F(PopupTest, KeysPressedBeforeTheChoiceAreDropped) {
    Then(MoveTo(30, RowY(3)));
    Then(Key(kKeyEnter));
    Then(ExtendedKey(0x48));
    Then(PressHere(0));
    EXPECT_EQ(VertMenu(0, kMenu, kMenuSel, 1), 3);
    EXPECT_TRUE(pc.keys.empty());
}

TEST_F(MenuBarTest, KeysPressedWhileTheBarWaitsAreDropped) {
    Then(MoveTo(300, 300));
    Then(Key(kKeyEnter));
    Then(Key(kKeyEscape));
    ThenClick(200, 8);
    ASSERT_EQ(GrafMenuSelect(kBar, MENU_BAR_KEEP), 2);
    EXPECT_TRUE(pc.keys.empty());
}

// Keys typed while a message holds the screen answer nothing after it.
TEST_F(MenuBarTest, KeysDuringAMessagesPauseAreDropped) {
    user.during_delay = [](VirtualPC& p, uint32_t ms) {
        if (ms > 100) PcPushKey(p, kKeyEnter);
    };
    ReportNoUndo();
    user.during_delay = nullptr;
    EXPECT_EQ(user.status_text, "Cannot UNDO this object");
    EXPECT_TRUE(pc.keys.empty());
}

}  // namespace
