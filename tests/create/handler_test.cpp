// SPDX-License-Identifier: GPL-2.0-or-later
#include "create/create_fixture.h"
#include "shell/drawing.h"

namespace {

using CreateHandlerTest = CreateTest;

// Runs the Create menu on the shared drawing state, so the lambdas below can keep its result.
int RunHandler() {
    return CreateHandler(&shell.Si);
}

TEST_F(CreateHandlerTest, DoneOrADismissalEndsTheMenuWithTheStatusLineCleared) {
    struct EndCase {
        const char* end;
        int result;
    };
    // Done gives 8, and a click off the menu at (600, 400) gives MENU_CANCELLED.
    const EndCase cases[] = {{"choose Done\n", 8}, {"click 600 400\n", MENU_CANCELLED}};
    for (const EndCase& c : cases) {
        Start(kVgaMode);
        int result = 0;
        // A Line command that the right click ends at once runs first, so the status line has been
        // written before the menu ends.
        Run(std::string("choose Line\nclick right 300 300\n") + c.end,
            [&] { result = RunHandler(); });
        EXPECT_EQ(result, c.result) << c.end;
        // Every pixel from column 0 to mstatx - 1 and from row mstaty to the bottom of the screen
        // must be in the background colour, so the count must equal the whole area.
        EXPECT_EQ(
            session->CountColor(0, toolkit.mstaty, toolkit.mstatx - 1, getmaxy(), toolkit.bkColor),
            toolkit.mstatx * (getmaxy() - toolkit.mstaty + 1))
            << c.end;
    }
}

TEST_F(CreateHandlerTest, EveryEntryRunsItsCommandAndComesBackToTheMenu) {
    int result = 0;
    // The kinds and point counts follow from the script. A line has 2 points, an open polygon 3,
    // and a pentagon 6 (five corners plus the repeat of the first). A box and a rectangle have 5
    // each. The Paint stroke of 10 pixels with "1 in 5 points" keeps 2, and a separate point has
    // 1.
    Run("choose Line\nclick 100 100\nclick 200 100\nclick right\n"
        "choose Polygon\nchoose Open\nclick 100 150\nclick 200 150\nclick 150 200\nclick right\n"
        "choose Circle\nchoose 5 pentagon\nclick 300 300\nclick\nclick\nclick right\n"
        "choose Box\nclick 400 300\nclick\nclick\nclick right\n"
        "choose Rectangle\nclick 500 300\nclick\nclick\nclick right\n"
        "choose Paint\nchoose 1 in 5  points\nclick 100 400\nmove 110 400\nclick\nclick right\n"
        "choose Points\nchoose Separate Objects\nclick 50 50\nclick right\n"
        "choose Done\n",
        [&] { result = RunHandler(); });
    // The menu ended through Done.
    EXPECT_EQ(result, 8);
    const int kinds[] = {LINE_OBJECT,    POLYGON_OBJECT, POLYGON_OBJECT, POLYGON_OBJECT,
                         POLYGON_OBJECT, POLYGON_OBJECT, POINT_OBJECT};
    const int counts[] = {2, 3, 6, 5, 5, 2, 1};
    ASSERT_EQ(Objects().size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Objects()[i]->Ident, kinds[i]) << "object " << i;
        EXPECT_EQ(Objects()[i]->NumPts, counts[i]) << "object " << i;
    }
    EXPECT_EQ(shell.Si.TotalActiveObjects, 7);
}

TEST_F(CreateHandlerTest, HelpShowsItsBoxAndOkRedrawsTheDisplay) {
    int result = 0;
    // The line crosses the work area at y = 100 from x 20 to x 620, so the help box is drawn over
    // part of it.
    Run("choose Line\nclick 20 100\nclick 620 100\nclick right\n"
        "choose Help\nchoose [OK]\nchoose Done\n",
        [&] { result = RunHandler(); });
    EXPECT_EQ(result, 8);
    // Nothing of the box is left in the work area, and the line was drawn again
    // where the box had covered it.
    EXPECT_EQ(session->CountColor(toolkit.WorkAreaTop.x, toolkit.WorkAreaTop.y, 400, 99, 0),
              (400 - toolkit.WorkAreaTop.x + 1) * (99 - toolkit.WorkAreaTop.y + 1));
    // All 620 - 20 + 1 = 601 pixels of the line are in colour 15 again.
    EXPECT_EQ(session->CountColor(20, 100, 620, 100, 15), 601);
}

TEST_F(CreateHandlerTest, HelpBoxLinesAreThirtyFiveCharactersWide) {
    // Only Help is queued, so the handler stops with PlatformStop while the box waits for its
    // [OK].
    session->Queue("choose Help\n");
    try {
        RunHandler();  // stops while the help box waits for its [OK]
    } catch (const PlatformStop&) {
    }
    int framed = 0;
    for (const DrawnText& text : session->pc().texts) {
        // Texts whose first byte is at least 0xB3 count as lines of the box's frame; every other
        // text is skipped.
        if (text.text.empty() || static_cast<uint8_t>(text.text[0]) < 0xB3) continue;
        EXPECT_EQ(text.text.size(), 35u);
        ++framed;
    }
    // The box must have exactly 14 such lines.
    EXPECT_EQ(framed, 14);
}

TEST_F(CreateHandlerTest, FiguresAreDrawnInTheObjectColourInCgaMode) {
    Start(kCgaMode);
    // In CGA mode the object colour is 1.
    ASSERT_EQ(shell.Si.ObjectColor, 1);
    Run("choose Polygon\nchoose Closed\nclick 100 40\nclick 200 40\nclick 150 140\nclick right\n"
        // A move of (10, 26) grows the square by 10 both ways.
        "choose Box\nclick 400 100\nmove 414 130\nclick\nclick\nclick right\n"
        "choose Done\n",
        [] { RunHandler(); });
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_EQ(Objects()[0]->NumPts, 4);
    std::vector<std::pair<int, int>> box = {
        {391, 91}, {409, 91}, {409, 109}, {391, 109}, {391, 91}};
    EXPECT_EQ(ScreenPoints(Objects()[1]), box);
    // (150, 40) is on the triangle's top edge, and (400, 109) is on the box's bottom edge.
    EXPECT_EQ(Pixel(150, 40), 1);
    EXPECT_EQ(Pixel(400, 109), 1);
}

}  // namespace
