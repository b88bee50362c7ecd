// SPDX-License-Identifier: GPL-2.0-or-later
// The Objects menu loop: its guards, its way out, Redraw and Help.
#include "objects/objects_fixture.h"
#include "shell/drawing.h"

namespace {

using HandlerTest = ObjectsTest;

// Choosing Done ends the loop with the value 11; a dismissal ends it with MENU_CANCELLED instead.
TEST_F(HandlerTest, DoneAndDismissalEndTheLoopWithTheirResults) {
    int result = 0;
    Run("choose Done\n", [&] { result = ObjectsHandler(&shell.Si); });
    EXPECT_EQ(result, 11);
    // Done closed the pop-up, so the Objects entry is chosen again, as in SetUp, before the second
    // loop runs.
    Run("choose Objects\n", [] { GrafMenuSelect(mainMenu, MENU_BAR_KEEP); });
    // A right click at (600, 400), away from the pop-up, dismisses it without choosing a row.
    Run("click right 600 400\n", [&] { result = ObjectsHandler(&shell.Si); });
    EXPECT_EQ(result, MENU_CANCELLED);
}

// One line is given a previous version and then erased, which leaves one used slot and no shown
// object; the seven listed rows are refused while Unerase and Cleanup still open.
TEST_F(HandlerTest, OnlyErasedObjectsStopEveryCommandButUneraseAndCleanup) {
    int first = MakeLine(100, 100, 200, 150);
    GiveHistory(first);
    Erase(first);
    ASSERT_EQ(shell.Si.TotalActiveObjects, 0);
    ASSERT_EQ(shell.Si.TotalObjects, 1);

    struct Refused {
        const char* row;
        const char* report;
    };
    const Refused refused[] = {
        {"Rotate", "NO OBJECTS FOUND to Rotate"}, {"Move", "NO OBJECTS FOUND to Move"},
        {"Scale", "NO OBJECTS FOUND to Scale"},   {"3-D", "NO OBJECTS FOUND to Spin-3D"},
        {"Copy", "NO OBJECTS FOUND to Copy"},     {"Animate", "NO OBJECTS FOUND to Animate"},
        {"Undo", "NO OBJECTS FOUND to Undo"},
    };
    // Each pass chooses one row and then Done, so the loop ends right after the refusal; the row
    // name tags a failing expectation.
    for (const Refused& r : refused) {
        Run(std::string("choose ") + r.row + "\nchoose Done\n", [] { ObjectsHandler(&shell.Si); });
        EXPECT_TRUE(ShowedIn(r.report, shell.Si.ErrorColor)) << r.row;
    }
    // The Rotate pick prompt never shows, so the refusal comes before any pick is asked for.
    EXPECT_FALSE(Showed("Pick object to ROTATE, LFT-OK RT-CANCEL"));

    // Unerase offers the erased object (skipped here); Cleanup shows its pop-up.
    Run("choose Unerase\nclick right 300 300\nchoose Done\n", [] { ObjectsHandler(&shell.Si); });
    // The right click skips the only erased object, so Unerase ends with nothing taken back.
    EXPECT_TRUE(Showed("LEFT-Unerase, RIGHT-Skip"));
    Run("choose Cleanup\nchoose CANCEL\nchoose Done\n", [] { ObjectsHandler(&shell.Si); });

    // Nothing changed on the way: the object is still erased, with its history.
    EXPECT_EQ(Slot(first)->Operation, OP_ERASED);
    // Cleanup was cancelled, so the previous version made by GiveHistory is still attached.
    EXPECT_NE(Slot(first)->Undo, nullptr);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
}

// With no objects at all, Unerase and Cleanup are refused too, each in the error colour.
TEST_F(HandlerTest, AnEmptyListRefusesUneraseAndCleanupToo) {
    const std::pair<const char*, const char*> refused[] = {
        {"Unerase", "NO OBJECTS FOUND to Unerase"}, {"Cleanup", "NO OBJECTS FOUND to Cleanup"}};
    for (const auto& [row, report] : refused) {
        Run(std::string("choose ") + row + "\nchoose Done\n", [] { ObjectsHandler(&shell.Si); });
        EXPECT_TRUE(ShowedIn(report, shell.Si.ErrorColor)) << row;
    }
}

// ERASE empties the erased slot while TotalObjects stays 2, so Unerase, chosen next, still runs
// and reports an empty queue instead of being refused.
TEST_F(HandlerTest, UneraseStillRunsOnceCleanupHasEmptiedTheErasedSlots) {
    MakeLine(100, 100, 200, 150);
    int erased = MakeLine(300, 300, 350, 320);
    Erase(erased);
    Run("choose Cleanup\nchoose ERASE\nchoose Unerase\nchoose Done\n",
        [] { ObjectsHandler(&shell.Si); });
    EXPECT_EQ(Slot(erased), nullptr);
    EXPECT_EQ(shell.Si.TotalObjects, 2);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 1);
    EXPECT_TRUE(Showed("No objects in erase queue"));
}

// A stray pixel in colour 9 and the shown line redrawn in colour 14 must both give way: after
// Redraw the stray pixel is black, the shown line is in the object colour, and the erased line at
// y 300 stays black.
TEST_F(HandlerTest, RedrawClearsStrayPixelsAndDrawsObjectsInTheObjectColour) {
    int line = MakeLine(100, 100, 200, 100);
    int erased = MakeLine(100, 300, 200, 300);
    Erase(erased);
    putpixel(400, 400, 9);
    DrawObject(Slot(line), 14);
    Run("choose Redraw\nchoose Done\n", [] { ObjectsHandler(&shell.Si); });
    EXPECT_EQ(Pixel(400, 400), 0);
    EXPECT_EQ(Pixel(150, 100), shell.Si.ObjectColor);
    EXPECT_EQ(Pixel(150, 300), 0);
}

TEST_F(HandlerTest, HelpShowsItsLinesAndClosesByRedrawingTheDisplay) {
    MakeLine(300, 300, 400, 350);
    bool shown = false;
    Run("choose Help\nchoose [OK]\nchoose Done\n", [&] {
        ObjectsHandler(&shell.Si);
        // The drawn texts are read inside the command lambda, from the headless PC's record, while
        // the command runs.
        for (const DrawnText& t : session->pc().texts)
            shown = shown || t.text == "Unerase - reivew erased objects";
    });
    EXPECT_TRUE(shown);
    // Closed without restoring the screen beneath: the display was redrawn.
    EXPECT_EQ(Pixel(350, 325), shell.Si.ObjectColor);
}

}  // namespace
