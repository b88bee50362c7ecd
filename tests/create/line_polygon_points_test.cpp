// SPDX-License-Identifier: GPL-2.0-or-later
#include <string>

#include "create/create_fixture.h"
#include "shell/drawing.h"

namespace {

using LineTest = CreateTest;
using PolygonTest = CreateTest;
using PointsTest = CreateTest;

// n clicks, each on its own spot of a grid in the VGA work area.
std::string GridClicks(int n) {
    // There are 60 columns, 10 pixels apart from x = 20, and 40 rows, 10 apart from y = 30. After
    // 60 clicks the row moves down one, and after 2400 the grid starts over; for example, click 61
    // (i = 60) lands at (20, 40).
    std::string script;
    for (int i = 0; i < n; ++i) {
        script += "click " + std::to_string(20 + (i % 60) * 10) + " " +
                  std::to_string(30 + (i / 60) % 40 * 10) + "\n";
    }
    return script;
}

TEST_F(LineTest, LinesComePairByPairAndARightClickDropsOnlyTheLineInProgress) {
    // The clicks pair up into lines: (100, 100) to (200, 150) and (300, 100) to (400, 100). The
    // fifth click starts a third line, and the right click at (90, 350) drops only that one.
    Run("click 100 100\nclick 200 150\nclick 300 100\nclick 400 100\nclick 50 300\nclick right 90 "
        "350\n",
        [] { createLine(&shell.Si); });
    ASSERT_EQ(Objects().size(), 2u);
    for (OBJECT_TYPE* ob : Objects()) {
        ExpectFreshFlatObject(ob, LINE_OBJECT);
        EXPECT_EQ(ob->NumPts, 2);
    }
    std::vector<std::pair<int, int>> first = {{100, 100}, {200, 150}};
    EXPECT_EQ(ScreenPoints(Objects()[0]), first);
    // (350, 100) is the middle of the second line.
    EXPECT_EQ(Pixel(350, 100), shell.Si.ObjectColor);
    // The band of the abandoned line is gone.
    EXPECT_EQ(session->CountColor(50, 300, 90, 350, shell.Si.ObjectColor), 0);
    // The whole command shows one status text, the prompt.
    EXPECT_EQ(Statuses(), std::vector<std::string>{"LEFT - END POINT, RIGHT - done"});
}

TEST_F(PolygonTest, AClosedTriangleIsStoredAsFourPointsEndingOnTheFirst) {
    // A closed polygon of three clicked vertices gets a fourth point that copies the first.
    Run("choose Closed\nclick 100 100\nclick 200 100\nclick 150 200\nclick right\n",
        [] { createPolygon(&shell.Si); });
    ASSERT_EQ(Objects().size(), 1u);
    OBJECT_TYPE* ob = Objects()[0];
    ExpectFreshFlatObject(ob, POLYGON_OBJECT);
    std::vector<std::pair<int, int>> expected = {{100, 100}, {200, 100}, {150, 200}, {100, 100}};
    EXPECT_EQ(ScreenPoints(ob), expected);
    // (125, 150) is the middle of the edge from (150, 200) back to (100, 100).
    EXPECT_EQ(Pixel(125, 150), shell.Si.ObjectColor) << "the closing edge is drawn";
    EXPECT_EQ(Statuses().back(), "LEFT - SET POINT, RIGHT - done, close object");
}

TEST_F(PolygonTest, TooFewVerticesMakeNoObject) {
    struct FewCase {
        const char* script;
        const char* what;
    };
    const FewCase cases[] = {
        {"choose Open\nclick right 100 100\n", "a right click at the first vertex"},
        {"choose Closed\nclick right 100 100\n", "a closed one without vertices"},
        {"choose Closed\nclick 100 100\nclick 200 100\nclick right\n", "a closed one of 2"},
        {"choose Open\nclick 300 100\nclick 400 120\nclick right\n", "an open one of 2"},
    };
    // Every case has fewer than three vertices. Start resets the screen each time, so the pixel
    // checks after the loop see only the last case.
    for (const FewCase& c : cases) {
        Start(kVgaMode);
        Run(c.script, [] { createPolygon(&shell.Si); });
        EXPECT_TRUE(Objects().empty()) << c.what;
        EXPECT_EQ(shell.Si.TotalActiveObjects, 0) << c.what;
        EXPECT_EQ(session->LastStatus(), "Not enough points for a polygon") << c.what;
        EXPECT_EQ(session->LastStatusColor(), shell.Si.MenuColor) << c.what;
    }
    // The confirmed edge of the last one stays on the screen until a redraw.
    EXPECT_EQ(Pixel(300, 100), shell.Si.ObjectColor);
    EXPECT_EQ(Pixel(400, 120), shell.Si.ObjectColor);
    EXPECT_EQ(Pixel(350, 110), shell.Si.ObjectColor);
}

TEST_F(PolygonTest, DismissingThePolygonTypeGivesAnOpenPolygon) {
    // The click at (600, 400) dismisses the Open or Closed choice; the polygon is then open, with
    // three points and no repeat of the first.
    Run("click 600 400\nclick 100 100\nclick 200 100\nclick 150 200\nclick right\n",
        [] { createPolygon(&shell.Si); });
    ASSERT_EQ(Objects().size(), 1u);
    std::vector<std::pair<int, int>> expected = {{100, 100}, {200, 100}, {150, 200}};
    EXPECT_EQ(ScreenPoints(Objects()[0]), expected);
    EXPECT_EQ(Pixel(125, 150), 0) << "an open polygon has no closing edge";
}

TEST_F(PolygonTest, APolygonStopsTakingPointsAtTheSizeLimitOfOneObject) {
    struct LimitCase {
        const char* type;
        int clicks;  // taken before the polygon is made
    };
    // A closed polygon's copy of its first vertex counts toward the limit.
    const LimitCase cases[] = {{"Open", kMaxObjectPoints}, {"Closed", kMaxObjectPoints - 1}};
    for (const LimitCase& c : cases) {
        Start(kVgaMode);
        Run(std::string("choose ") + c.type + "\n" + GridClicks(c.clicks),
            [] { createPolygon(&shell.Si); });
        ASSERT_EQ(Objects().size(), 1u) << c.type;
        OBJECT_TYPE* ob = Objects()[0];
        EXPECT_EQ(ob->NumPts, kMaxObjectPoints) << c.type;
        // The last clicked vertex sits where GridClicks put click number c.clicks - 1.
        EXPECT_EQ(ob->sPts[c.clicks - 1].x, 20 + (c.clicks - 1) % 60 * 10) << c.type;
        EXPECT_EQ(session->LastStatus(), createLimitMsg) << c.type;
        // The limit message is shown in the error colour, unlike the "not enough points" message,
        // which is in the menu colour.
        EXPECT_EQ(session->LastStatusColor(), shell.Si.ErrorColor) << c.type;
    }
    // After the loop, Objects()[0] is the Closed case; its last point copies the first click at x
    // = 20.
    EXPECT_EQ(Objects()[0]->sPts[kMaxObjectPoints - 1].x, 20) << "closed on the first vertex";
}

TEST_F(PolygonTest, RunningOutOfMemoryForAVertexAbandonsThePolygon) {
    // Room for three vertices; the fourth cannot be stored.
    LimitHeapTo(3 * sizeof(VIEW_COORD_TYPE));
    // Taken after LimitHeapTo, so the one byte the fixture holds to keep the limit is not part of
    // the comparison.
    HeapStats before = HeapGetStats();
    Run(std::string("choose Open\nclick 100 100\nclick 200 100\nclick 150 200\nclick 100 250\n") +
            kNoMemoryOk,
        [] { createPolygon(&shell.Si); });
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
    // After the message the polygon is dropped without the "not enough points" report.
    EXPECT_FALSE(Showed("Not enough points for a polygon"));
    EXPECT_EQ(HeapGetStats().live_bytes, before.live_bytes) << "the buffer is released";
    EXPECT_EQ(WorkAreaCount(shell.Si.ObjectColor), 0) << "the report's redraw took the edges away";
}

TEST_F(PolygonTest, RunningOutOfMemoryForTheClosingVertexSaysSoAndMakesNoObject) {
    // The three clicks fit. The closing copy of the first vertex needs a fourth entry, and that
    // request fails at the right click.
    LimitHeapTo(3 * sizeof(VIEW_COORD_TYPE));
    Run(std::string("choose Closed\nclick 100 100\nclick 200 100\nclick 150 200\nclick right\n") +
            kNoMemoryOk,
        [] { createPolygon(&shell.Si); });
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
    // No edges are left that would look like a polygon.
    EXPECT_EQ(WorkAreaCount(shell.Si.ObjectColor), 0);
}

TEST_F(PolygonTest, AFailedCreationLowersTheCountAgain) {
    // The vertices and a slot fit; the object does not.
    LimitHeapTo(3 * sizeof(VIEW_COORD_TYPE) + sizeof(OBJECT_TYPE*));
    Run(std::string("choose Open\nclick 100 100\nclick 200 100\nclick 150 200\nclick right\n") +
            kNoMemoryOk,
        [] { createPolygon(&shell.Si); });
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(shell.Si.TotalObjects, 1);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
}

TEST_F(PointsTest, SeparatePointsAreOneObjectPerClick) {
    // Each click makes its own one-point object at once, drawn where it was clicked.
    Run("choose Separate Objects\nclick 100 100\nclick 110 120\nclick 130 140\nclick right\n",
        [] { createPoints(&shell.Si); });
    ASSERT_EQ(Objects().size(), 3u);
    const std::pair<int, int> clicked[] = {{100, 100}, {110, 120}, {130, 140}};
    for (int i = 0; i < 3; ++i) {
        ExpectFreshFlatObject(Objects()[i], POINT_OBJECT);
        std::vector<std::pair<int, int>> one = {clicked[i]};
        EXPECT_EQ(ScreenPoints(Objects()[i]), one);
        EXPECT_EQ(Pixel(clicked[i].first, clicked[i].second), shell.Si.ObjectColor);
    }
    EXPECT_TRUE(Showed("LEFT-Add Point, RIGHT-Done"));
    // The group's message is never shown in this mode.
    EXPECT_FALSE(Showed("Multiple POINT object created"));
}

TEST_F(PointsTest, AGroupIsOneObjectMadeAtTheRightClick) {
    // Nothing is in the list while the points are being clicked.
    Run("choose Object Group\nclick 100 100\nclick 110 120\nclick 130 140\nclick right\n",
        [] { createPoints(&shell.Si); });
    ASSERT_EQ(Objects().size(), 1u);
    OBJECT_TYPE* ob = Objects()[0];
    ExpectFreshFlatObject(ob, POINT_OBJECT);
    std::vector<std::pair<int, int>> expected = {{100, 100}, {110, 120}, {130, 140}};
    EXPECT_EQ(ScreenPoints(ob), expected);
    EXPECT_EQ(Pixel(110, 120), shell.Si.ObjectColor);
    EXPECT_EQ(Statuses().back(), "Multiple POINT object created");
}

TEST_F(PointsTest, AGroupWithoutPointsMakesNoObject) {
    // A right click before any point ends the group.
    Run("choose Object Group\nclick right 100 100\n", [] { createPoints(&shell.Si); });
    EXPECT_TRUE(Objects().empty());
    // The check is on TotalObjects, not only on the objects found, so no empty slot was taken
    // either.
    EXPECT_EQ(shell.Si.TotalObjects, 0) << "not even a slot is taken";
}

TEST_F(PointsTest, DismissingTheChoiceEndsTheCommandAtOnce) {
    // A click off the choice pop-up ends the command before the point prompt.
    Run("click 600 400\n", [] { createPoints(&shell.Si); });
    EXPECT_TRUE(Objects().empty());
    EXPECT_FALSE(Showed("LEFT-Add Point, RIGHT-Done"));
}

TEST_F(PointsTest, AGroupStopsTakingPointsAtTheSizeLimitOfOneObject) {
    // The script has no right click, so the group is made when the point limit is reached.
    Run("choose Object Group\n" + GridClicks(kMaxObjectPoints), [] { createPoints(&shell.Si); });
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0]->NumPts, kMaxObjectPoints);
    EXPECT_EQ(session->LastStatus(), createLimitMsg);
}

TEST_F(PointsTest, WithoutASlotSeparatePointsStop) {
    // With no slot the command ends after the message, so the script needs no right click.
    LimitHeapTo(0);
    Run(std::string("choose Separate Objects\nclick 100 100\n") + kNoMemoryOk,
        [] { createPoints(&shell.Si); });
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
}

TEST_F(PointsTest, AFailedSeparatePointLeavesTheCommandTakingPoints) {
    // The slot fits but each object fails; the command goes on taking points after each message.
    LimitHeapTo(sizeof(OBJECT_TYPE*));
    Run(std::string("choose Separate Objects\nclick 100 100\n") + kNoMemoryOk + "click 120 120\n" +
            kNoMemoryOk + "click right\n",
        [] { createPoints(&shell.Si); });
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
    // The second click uses the same empty slot again, so TotalObjects stays at 1.
    EXPECT_EQ(shell.Si.TotalObjects, 1) << "the one empty slot is used again";
}

TEST_F(PointsTest, RunningOutOfMemoryInAGroupSaysSoAndKeepsThePointsTaken) {
    const std::string two_points = "choose Object Group\nclick 100 100\nclick 110 120\n";
    // A first run counts the heap requests made for two points. That run's state is then released,
    // so Start gives a fresh PC for the real run.
    uint64_t requests = RequestsBeforeWaiting(two_points, [] { createPoints(&shell.Si); });
    Start(kVgaMode);
    // The request the third point makes fails.
    HeapFailNth(requests + 1);
    // The group is still made from the two points taken; after the message the command ends
    // without a right click.
    Run(two_points + "click 130 140\n" + kNoMemoryOk, [] { createPoints(&shell.Si); });
    ASSERT_EQ(Objects().size(), 1u);
    std::vector<std::pair<int, int>> expected = {{100, 100}, {110, 120}};
    EXPECT_EQ(ScreenPoints(Objects()[0]), expected);
    // The third point is neither stored nor drawn.
    EXPECT_EQ(Pixel(130, 140), 0) << "the point that was not taken is not shown";
}

}  // namespace
