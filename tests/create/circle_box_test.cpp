// SPDX-License-Identifier: GPL-2.0-or-later
#include <cmath>

#include "create/create_fixture.h"
#include "matrix3d/matrix3d.h"
#include "shell/drawing.h"

namespace {

using CircleTest = CreateTest;
using BoxTest = CreateTest;

// The gestures are a centre click, a move and click that set the size, a click that places the
// figure, and a right click that ends the command. The move to (350, 250) gives a radius of 350 -
// 320 = 30, and the 10 pixels of y are ignored. The placing click has no move before it, so the
// centre stays at (320, 240).
TEST_F(CircleTest, TriangleStartsOneStepInWithACornerStraightRightOfTheCentre) {
    // Centre (320, 240); the radius is the pointer's distance right of the centre.
    Run("choose 3 triangle\nclick 320 240\nmove 350 250\nclick\nclick\nclick right\n",
        [] { createCircle(&shell.Si); });
    ASSERT_EQ(Objects().size(), 1u);
    OBJECT_TYPE* ob = Objects()[0];
    ExpectFreshFlatObject(ob, POLYGON_OBJECT);
    // Three corners plus a fourth point that repeats the first.
    ASSERT_EQ(ob->NumPts, 4);

    // Single-precision angle sums, double cosine and sine.
    float step = Radians(120.0f);
    // The first corner is one step round, not at angle zero, so the corners fall at 120, 240 and
    // 360 degrees.
    float a = step;
    // The comparisons are exact. The expected value therefore repeats the command's arithmetic
    // step for step: a float angle summed in float, widened to double for cos and sin, scaled by a
    // float radius, offset, then narrowed to float. A change to any of these precisions would fail
    // here.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ob->vPts[i].x,
                  static_cast<float>(30.0f * std::cos(static_cast<double>(a)) + 320.0f))
            << "point " << i;
        EXPECT_EQ(ob->vPts[i].y,
                  static_cast<float>(30.0f * std::sin(static_cast<double>(a)) + 240.0f))
            << "point " << i;
        a = a + step;
    }
    // Corners at 120, 240 and 360 degrees, clockwise on the screen; the fourth
    // point closes the figure on the first.
    EXPECT_NEAR(ob->vPts[0].x, 305.0f, 1e-3);
    EXPECT_NEAR(ob->vPts[0].y, 240.0f + 15.0f * std::sqrt(3.0f), 1e-3);
    // At 240 degrees the sine is -√3/2, so y = 240 - 15√3 ≈ 214.02.
    EXPECT_NEAR(ob->vPts[1].y, 240.0f - 15.0f * std::sqrt(3.0f), 1e-3);
    // The 360-degree corner lies straight right of the centre: 320 + 30 = 350, at the centre's y
    // of 240, as an integer screen point.
    EXPECT_EQ(ob->sPts[2].x, 350);
    EXPECT_EQ(ob->sPts[2].y, 240);
    EXPECT_NEAR(ob->vPts[3].x, ob->vPts[0].x, 1e-3);
    EXPECT_NEAR(ob->vPts[3].y, ob->vPts[0].y, 1e-3);
    EXPECT_EQ(ob->vCenter.h, 1.0f);

    // (350, 240) is the third corner, so the figure itself is on the screen.
    EXPECT_EQ(Pixel(350, 240), shell.Si.ObjectColor) << "the circle is drawn";
    EXPECT_EQ(Pixel(320, 240), 0) << "no centre marker or band is left";
    EXPECT_TRUE(Showed("Creating new Circle"));
}

// The step row chosen from the pop-up fixes the point count. For "│ 20 │18" the figure has 19
// points, one more than the 18 in the row, because the last point repeats the first.
TEST_F(CircleTest, StepTableSetsThePointCountAndTheRadiusStartsAtFour) {
    struct StepCase {
        const char* row;
        int points;
    };
    const StepCase cases[] = {{"3 triangle", 4}, {"5 pentagon", 6}, {"6 hexagon", 7},
                              {"8 octagon", 9},  {"│ 20 │18", 19},  {"│ 10 │36", 37},
                              {"│  5 │72", 73}};
    for (const StepCase& c : cases) {
        // Both gestures accepted where the pointer was put: radius 4, centre kept.
        Run(std::string("choose ") + c.row + "\nclick 200 200\nclick\nclick\nclick right\n",
            [] { createCircle(&shell.Si); });
        // Start is not called between cases, so the circles pile up in one drawing; back() is the
        // one just made.
        std::vector<OBJECT_TYPE*> objects = Objects();
        ASSERT_FALSE(objects.empty()) << c.row;
        OBJECT_TYPE* ob = objects.back();
        EXPECT_EQ(ob->NumPts, c.points) << c.row;
        for (int i = 0; i < ob->NumPts; ++i) {
            float dx = ob->vPts[i].x - 200.0f, dy = ob->vPts[i].y - 200.0f;
            EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 4.0f, 1e-3) << c.row << " point " << i;
        }
        EXPECT_NEAR(ob->vPts[ob->NumPts - 1].x, ob->vPts[0].x, 1e-3) << c.row;
        EXPECT_NEAR(ob->vPts[ob->NumPts - 1].y, ob->vPts[0].y, 1e-3) << c.row;
    }
    // One circle was made for each of the seven rows.
    EXPECT_EQ(Objects().size(), 7u);
}

// The step is chosen once and used for both circles of the command. The first circle keeps radius
// 4 and its placing move to (300, 150) becomes its centre, so its sixth corner, at 360 degrees,
// lies at 300 + 4 = 304. The second circle's move to (220, 310) from its centre (200, 300) gives
// radius 20, and its placing click has no move, so that corner lies at (220, 300).
TEST_F(CircleTest, StepHoldsForEveryCircleOfTheCommandAndTheFinalPositionMovesIt) {
    Run("choose 6 hexagon\n"
        "click 100 100\nclick\nmove 300 150\nclick\n"
        "click 200 300\nmove 220 310\nclick\nclick\n"
        "click right\n",
        [] { createCircle(&shell.Si); });
    ASSERT_EQ(Objects().size(), 2u);
    OBJECT_TYPE* moved = Objects()[0];
    EXPECT_EQ(moved->NumPts, 7);
    EXPECT_EQ(moved->sPts[5].x, 304) << "the sixth corner lies at 360 degrees";
    EXPECT_EQ(moved->sPts[5].y, 150);
    OBJECT_TYPE* sized = Objects()[1];
    EXPECT_EQ(sized->NumPts, 7);
    EXPECT_EQ(sized->sPts[5].x, 220);
    EXPECT_EQ(sized->sPts[5].y, 300);
}

TEST_F(CircleTest, ACancelAtAnyGestureEndsTheCommandAndKeepsEarlierCircles) {
    const char* const cancels[] = {
        "click right 150 150\n",                              // at the centre
        "click 150 150\nmove 170 160\nclick right\n",         // while sizing
        "click 150 150\nclick\nmove 250 200\nclick right\n",  // at the final position
    };
    // Start gives each case a fresh screen and drawing, so only that case's circles are counted.
    for (const char* cancel : cancels) {
        Start(kVgaMode);
        Run(std::string("choose 8 octagon\nclick 400 300\nclick\nclick\n") + cancel,
            [] { createCircle(&shell.Si); });
        // A radius-4 octagon at (400, 300) is made first. A cancel at any of the three gestures of
        // the second circle leaves that first circle as the only object.
        ASSERT_EQ(Objects().size(), 1u) << cancel;
        EXPECT_EQ(shell.Si.TotalActiveObjects, 1) << cancel;
        // Only the first circle is on the screen: every rubber band is gone.
        EXPECT_EQ(session->CountColor(100, 100, 300, 250, shell.Si.ObjectColor), 0) << cancel;
        // The radius-4 octagon round (400, 300) lies within 390 to 410 both ways.
        EXPECT_GT(session->CountColor(390, 290, 410, 310, shell.Si.ObjectColor), 0) << cancel;
    }
}

TEST_F(CircleTest, DismissingTheStepChoiceEndsTheCommandAtOnce) {
    // (600, 400) lies off the step pop-up, so the click dismisses it and no centre is ever asked
    // for.
    Run("click 600 400\n", [] { createCircle(&shell.Si); });
    EXPECT_TRUE(Objects().empty());
    EXPECT_FALSE(Showed("LFT-Center of Circle, RIT-Cancel"));
}

TEST_F(CircleTest, WithoutASlotTheNextCircleIsOffered) {
    // No further heap request can succeed, so not even a list slot can be had for the circle.
    LimitHeapTo(0);
    // After the no-memory message is accepted, the command asks for a new centre instead of
    // ending, and the right click then cancels it.
    Run(std::string("choose 3 triangle\nclick 300 300\nclick\nclick\n") + kNoMemoryOk +
            "click right 100 100\n",
        [] { createCircle(&shell.Si); });
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
    std::vector<std::string> statuses = Statuses();
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses[statuses.size() - 2], "Creating new Circle");
    EXPECT_EQ(statuses.back(), "LFT-Center of Circle, RIT-Cancel");
}

TEST_F(CircleTest, AFailedCreationLowersTheCountAgainAndGoesOn) {
    // Room for one slot of the list, not for the object.
    LimitHeapTo(sizeof(OBJECT_TYPE*));
    Run(std::string("choose 3 triangle\nclick 300 300\nclick\nclick\n") + kNoMemoryOk +
            "click right 100 100\n",
        [] { createCircle(&shell.Si); });
    EXPECT_EQ(shell.Si.TotalObjects, 1);
    // The slot is kept but left empty, and the active count goes back to 0.
    EXPECT_EQ(shell.Si.ObjectList[0], nullptr);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
    EXPECT_EQ(Statuses().back(), "LFT-Center of Circle, RIT-Cancel");
}

TEST_F(BoxTest, ABoxStaysSquareAndIsCentredOnTheFinalClick) {
    // The size gesture starts with the pointer on (204, 254); a move of (20, 36)
    // grows a box by 20 both ways.
    Run("click 200 250\nmove 224 290\nclick\nmove 450 300\nclick\nclick right\n",
        [] { createBoxOrRect(&shell.Si, 1); });
    ASSERT_EQ(Objects().size(), 1u);
    OBJECT_TYPE* ob = Objects()[0];
    ExpectFreshFlatObject(ob, POLYGON_OBJECT);
    std::vector<std::pair<int, int>> expected = {
        {436, 286}, {464, 286}, {464, 314}, {436, 314}, {436, 286}};
    EXPECT_EQ(ScreenPoints(ob), expected);
    EXPECT_EQ(ob->vPts[2].x, 464.0f);
    EXPECT_EQ(ob->vPts[2].y, 314.0f);
    // (450, 286) is the middle of the top edge.
    EXPECT_EQ(Pixel(450, 286), shell.Si.ObjectColor);
    EXPECT_TRUE(Showed("Creating new BOX"));
    // The area round the first click must be free of the sizing band once the box has been placed.
    EXPECT_EQ(session->CountColor(180, 230, 220, 270, shell.Si.ObjectColor), 0) << "no band left";
}

TEST_F(BoxTest, ARectangleTakesAnyProportions) {
    // The move of (30, 10) from (204, 254) gives 8 + 30 = 38 by 8 + 10 = 18. Centred on (400,
    // 300), that is x from 381 to 419 and y from 291 to 309.
    Run("click 200 250\nmove 234 264\nclick\nmove 400 300\nclick\nclick right\n",
        [] { createBoxOrRect(&shell.Si, 0); });
    ASSERT_EQ(Objects().size(), 1u);
    std::vector<std::pair<int, int>> expected = {
        {381, 291}, {419, 291}, {419, 309}, {381, 309}, {381, 291}};
    EXPECT_EQ(ScreenPoints(Objects()[0]), expected);
    EXPECT_TRUE(Showed("LFT-Center of rectangle, RIT-Cancel"));
    EXPECT_TRUE(Showed("Creating new RECTANGLE"));
}

TEST_F(BoxTest, ARectangleAcceptedWithoutMovingIsEightByEightAroundTheClick) {
    Run("click 150 150\nclick\nclick\nclick right\n", [] { createBoxOrRect(&shell.Si, 0); });
    ASSERT_EQ(Objects().size(), 1u);
    std::vector<std::pair<int, int>> expected = {
        {146, 146}, {154, 146}, {154, 154}, {146, 154}, {146, 146}};
    EXPECT_EQ(ScreenPoints(Objects()[0]), expected);
}

TEST_F(BoxTest, ACancelAtAnyGestureEndsTheCommandAndKeepsEarlierBoxes) {
    const char* const cancels[] = {
        "click right 150 150\n",
        "click 150 150\nmove 170 160\nclick right\n",
        "click 150 150\nclick\nmove 250 200\nclick right\n",
    };
    for (const char* cancel : cancels) {
        Start(kVgaMode);
        // The first box, 8 by 8 round (400, 300), is made before each of the cancels.
        Run(std::string("click 400 300\nclick\nclick\n") + cancel,
            [] { createBoxOrRect(&shell.Si, 1); });
        ASSERT_EQ(Objects().size(), 1u) << cancel;
        EXPECT_EQ(session->CountColor(100, 100, 300, 250, shell.Si.ObjectColor), 0) << cancel;
        // (396, 296) is the top-left corner of that first box.
        EXPECT_EQ(Pixel(396, 296), shell.Si.ObjectColor) << cancel;
    }
}

TEST_F(BoxTest, WithoutASlotTheCommandEnds) {
    LimitHeapTo(0);
    // Unlike the circle command, the command ends once the no-memory message is accepted, so the
    // script needs no right click to be used up.
    Run(std::string("click 300 300\nclick\nclick\n") + kNoMemoryOk,
        [] { createBoxOrRect(&shell.Si, 1); });
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
}

TEST_F(BoxTest, AFailedCreationLowersTheCountAgainAndOffersTheNextBox) {
    LimitHeapTo(sizeof(OBJECT_TYPE*));
    Run(std::string("click 300 300\nclick\nclick\n") + kNoMemoryOk + "click right 100 100\n",
        [] { createBoxOrRect(&shell.Si, 1); });
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
    EXPECT_EQ(Statuses().back(), "LFT-Center of box, RIT-Cancel");
}

}  // namespace
