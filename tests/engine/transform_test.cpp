// SPDX-License-Identifier: GPL-2.0-or-later
// Moving, scaling, rotating; projection to the screen; bounds and centre.
#include <cmath>
#include <functional>
#include <limits>

#include "engine/drawing_fixture.h"
#include "shell/drawing.h"

namespace {

using Transform = DrawingTest;

// MapToScreen truncates toward zero, so -0.9 becomes 0 and -1.5 becomes -1. It clamps to the int16
// range, so 40000 becomes 32767 and -32768.9 becomes -32768. It sends 1e30 to 32767 and NaN to 0,
// and the depth of 7 shifts nothing.
TEST(MapToScreen, TruncatesTowardZeroAndSaturatesBeyond16Bits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x, y;
        int16_t sx, sy;
    } cases[] = {
        {-0.9f, 5.99f, 0, 5},
        {10.7f, -3.2f, 10, -3},
        {-0.5f, -1.5f, 0, -1},
        {639.99f, 479.5f, 639, 479},
        {40000.0f, -40000.0f, 32767, -32768},
        {32767.9f, -32768.9f, 32767, -32768},
        {1e30f, nan, 32767, 0},
    };
    for (const auto& c : cases) {
        const VECTOR3D_TYPE v{c.x, c.y, 7.0f, 1.0f};
        // Preset to 99, so any field left unwritten would show.
        VIEW_COORD_TYPE s{99, 99};
        MapToScreen(&v, &s);
        EXPECT_EQ(s.x, c.sx) << c.x;
        EXPECT_EQ(s.y, c.sy) << c.y;
    }
}

// The float position keeps its fraction, (110.6, 96.8), while the screen point truncates to (110,
// 96). The old pixel is wiped and the new one drawn.
TEST_F(Transform, MoveKeepsFloatsAndTruncatesTheView) {
    const int slot = Add3d(POINT_OBJECT, {{100, 100, 0, 1}});
    ASSERT_EQ(TranslateObject(&Slot(slot), 10.6f, -3.2f, 0), 1);
    const OBJECT_TYPE* ob = Slot(slot);
    EXPECT_EQ(ob->Operation, OP_TRANSLATE);
    EXPECT_EQ(ob->vPts[0].x, 110.6f);
    EXPECT_EQ(ob->vPts[0].y, 96.8f);
    EXPECT_EQ(ob->vPts[0].h, 1.0f);
    EXPECT_EQ(ob->sPts[0].x, 110);
    EXPECT_EQ(ob->sPts[0].y, 96);
    // A single point's box is its screen position +-2.
    EXPECT_EQ(ob->sMin.x, 108);
    EXPECT_EQ(ob->sMin.y, 94);
    EXPECT_EQ(ob->sMax.x, 112);
    EXPECT_EQ(ob->sMax.y, 98);
    EXPECT_EQ(ob->vCenter.x, 110.6f);
    EXPECT_EQ(Pixel(110, 96), 15);
    EXPECT_EQ(Pixel(100, 100), 0);
}

// A horizontal line's y span is 0, so its box grows to 98..102. Scaling by 2 about the centre
// (150, 100, 0) sends x 100 and 200 to 50 and 250 and leaves y and z unchanged.
TEST_F(Transform, ScaledLineWidensItsThinAxesAndScalesAboutTheCentre) {
    const int slot = Add3d(LINE_OBJECT, {{100, 100, 0, 1}, {200, 100, 0, 1}});
    const OBJECT_TYPE* before = Slot(slot);
    EXPECT_EQ(before->sMin.x, 100);
    EXPECT_EQ(before->sMin.y, 98);
    EXPECT_EQ(before->sMax.x, 200);
    EXPECT_EQ(before->sMax.y, 102);
    EXPECT_EQ(before->vCenter.x, 150.0f);
    EXPECT_EQ(before->vCenter.y, 100.0f);
    EXPECT_EQ(before->vCenter.z, 0.0f);

    ASSERT_EQ(ScaleObject(&Slot(slot), 2, 2, 2), 1);
    const OBJECT_TYPE* ob = Slot(slot);
    EXPECT_EQ(ob->Operation, OP_SCALE);
    EXPECT_EQ(ob->vPts[0].x, 50.0f);
    EXPECT_EQ(ob->vPts[1].x, 250.0f);
    EXPECT_EQ(ob->vPts[0].y, 100.0f);
    EXPECT_EQ(ob->vPts[0].z, 0.0f);
    EXPECT_EQ(ob->sMin.x, 50);
    EXPECT_EQ(ob->sMin.y, 98);
    EXPECT_EQ(ob->sMax.x, 250);
    EXPECT_EQ(ob->sMax.y, 102);
}

TEST_F(Transform, ThinAxisGrowsByFourNotToFour) {
    // x spans 3 units: it becomes 7 wide; y spans exactly 4: left alone.
    const int slot = Add3d(POLYGON_OBJECT, {{10.5f, 40, 0, 1}, {13.5f, 44, 0, 1}});
    const OBJECT_TYPE* ob = Slot(slot);
    // Screen x runs from 10 to 13, a span of 3, which is below 4, so 2 is taken off one end and
    // added to the other, giving 8 to 15. The centre is the float midpoint of 10.5 and 13.5.
    EXPECT_EQ(ob->sMin.x, 8);
    EXPECT_EQ(ob->sMax.x, 15);
    EXPECT_EQ(ob->vCenter.x, 12.0f);
    EXPECT_EQ(ob->sMin.y, 40);
    EXPECT_EQ(ob->sMax.y, 44);
    // A null object is ignored.
    CenterMinMaxObject(nullptr);
}

// The centre is the middle of the bounds, (100 + 140) / 2 = 120, not the mean of the three x
// values, which would be 126.7.
TEST_F(Transform, ZeroScaleCollapsesOntoTheCentre) {
    const int slot = Add(POLYGON_OBJECT, {{100, 100}, {140, 100}, {140, 120}});
    ASSERT_EQ(ScaleObject(&Slot(slot), 0, 1, 1), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Slot(slot)->vPts[i].x, 120.0f);
}

// Rotating (210, 200) by 90 degrees about (200, 200) gives (200, 190). Screen y grows downward, so
// a smaller y means a counter-clockwise turn as seen on the screen.
TEST_F(Transform, PositiveZRotationTurnsCounterClockwiseOnTheScreen) {
    const int slot = Add3d(LINE_OBJECT, {{200, 200, 0, 1}, {210, 200, 0, 1}});
    ASSERT_EQ(RotateObject(&Slot(slot), OP_ROTATE_Z, 200, 200, 0, 90), 1);
    const OBJECT_TYPE* ob = Slot(slot);
    EXPECT_EQ(ob->Operation, OP_ROTATE_Z);
    // The composite's bottom row carries the rounding of cos(pi/2) = -4.37e-8
    // times 200 (nothing is snapped to 0), so the point lands a hair above 190:
    // these are the very floats a drawing file stores.
    EXPECT_EQ(ob->vPts[1].x, 200.0f);
    EXPECT_EQ(ob->vPts[1].y, std::nextafter(190.0f, 0.0f));
    EXPECT_EQ(ob->sPts[1].x, 200);
    // Truncating the value just below 190 gives 189.
    EXPECT_EQ(ob->sPts[1].y, 189);
    EXPECT_EQ(ob->vPts[0].x, 200.0f);
    EXPECT_EQ(ob->vPts[0].y, std::nextafter(200.0f, 0.0f));
}

// About the x axis through (300, 200, 0), the y offset of 50 turns into a z of -50. About the y
// axis through (250, 200, 0), the offset (x 50, z -50) turns into (x 50, z 50). The tolerances
// cover cosines that are not exactly zero.
TEST_F(Transform, RotationsAboutXAndYGiveDepth) {
    const int slot = Add3d(POINT_OBJECT, {{300, 250, 0, 1}});
    ASSERT_EQ(RotateObject(&Slot(slot), OP_ROTATE_X, 300, 200, 0, 90), 1);
    EXPECT_NEAR(Slot(slot)->vPts[0].y, 200.0f, 1e-4);
    EXPECT_NEAR(Slot(slot)->vPts[0].z, -50.0f, 1e-4);
    ASSERT_EQ(RotateObject(&Slot(slot), OP_ROTATE_Y, 250, 200, 0, 90), 1);
    EXPECT_NEAR(Slot(slot)->vPts[0].x, 300.0f, 1e-3);
    EXPECT_NEAR(Slot(slot)->vPts[0].z, 50.0f, 1e-3);
    EXPECT_EQ(Slot(slot)->Operation, OP_ROTATE_Y);
}

// Axis code 5 gives no rotation. A new version is still made, with Operation 5, Undo pointing to
// the old version, and the same coordinates.
TEST_F(Transform, UnknownAxisMakesAnUnchangedVersion) {
    const int slot = Add3d(LINE_OBJECT, {{100.25f, 100, 0, 1}, {150, 120, 3, 1}});
    OBJECT_TYPE* old = Slot(slot);
    ASSERT_EQ(RotateObject(&Slot(slot), 5, 10, 20, 30, 45), 1);
    EXPECT_EQ(Slot(slot)->Operation, 5);
    EXPECT_EQ(Slot(slot)->Undo, old);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Slot(slot)->vPts[i].x, old->vPts[i].x);
        EXPECT_EQ(Slot(slot)->vPts[i].y, old->vPts[i].y);
        EXPECT_EQ(Slot(slot)->vPts[i].z, old->vPts[i].z);
    }
}

TEST_F(Transform, RepeatedMovesStartFromFloatsNotFromPixels) {
    const int slot = Add(POINT_OBJECT, {{100, 100}});
    for (int i = 0; i < 4; ++i) ASSERT_EQ(TranslateObject(&Slot(slot), 0.5f, 0, 0), 1);
    EXPECT_EQ(Slot(slot)->vPts[0].x, 102.0f);
    EXPECT_EQ(Slot(slot)->sPts[0].x, 102);
}

// A new version is drawn in white (15) and the old image is wiped. A full redraw in object colour
// 3 then repaints it.
TEST_F(Transform, NewVersionIsWhiteAndTheOldImageWiped) {
    shell.Si.ObjectColor = 3;
    const int slot = Add(LINE_OBJECT, {{100, 300}, {200, 300}});
    EXPECT_EQ(Pixel(150, 300), 3);
    ASSERT_EQ(TranslateObject(&Slot(slot), 0, 5, 0), 1);
    EXPECT_EQ(Pixel(150, 300), 0);
    EXPECT_EQ(Pixel(150, 305), 15);
    RedrawDisplay(shell.Si.ObjectColor);
    EXPECT_EQ(Pixel(150, 305), 3);
}

}  // namespace

// A transformation that would carry a coordinate past the largest float is
// refused: the object keeps its version and its history, the user hears the
// error tone and reads why.
TEST_F(Transform, ResultsBeyondTheRangeOfNumbersAreRefused) {
    constexpr float kHuge = 3.0e38f;
    const struct {
        const char* what;
        std::function<bool(OBJECT_TYPE**)> transform;
    } cases[] = {
        {"scale", [](OBJECT_TYPE** ob) { return ScaleObject(ob, 2.0f, 2.0f, 1.0f); }},
        {"rotate", [](OBJECT_TYPE** ob) { return RotateObject(ob, OP_ROTATE_Z, 0, 0, 0, 45.0f); }},
        {"spin",
         [](OBJECT_TYPE** ob) {
             return Spin3dObject(ob, 90.0f, {0, 0}, {100, 100});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each end lies further from the origin than the largest float: any
        // turn that lays it along an axis, or any enlargement, overflows.
        const int slot = Add3d(LINE_OBJECT, {{kHuge, -kHuge, 0, 1}, {kHuge, -kHuge + 1e33f, 0, 1}});
        // A move that fits gives the object a history, so the test can check that the history is
        // kept. The added 10 is lost beside 3e38.
        ASSERT_TRUE(TranslateObject(&Slot(slot), 0.0f, 10.0f, 0.0f));
        OBJECT_TYPE* const before = Slot(slot);
        OBJECT_TYPE* const history = before->Undo;
        const size_t trace_lines = session_.Trace().size();
        // Scaling by 2 gives 6e38. A 45 degree turn about the origin lays (3e38, -3e38) along an
        // axis at 4.2e38. The 90 degree spin about the diagonal through (100, 100) turns that
        // point, which is perpendicular to the axis, into a depth of the same size.
        EXPECT_FALSE(c.transform(&Slot(slot)));
        EXPECT_EQ(Slot(slot), before);
        EXPECT_EQ(Slot(slot)->Undo, history);
        EXPECT_EQ(Slot(slot)->vPts[0].x, kHuge);
        EXPECT_EQ(session_.LastStatus(), "Result too large, nothing to do");
        EXPECT_EQ(session_.LastStatusColor(), shell.Si.ErrorColor);
        EXPECT_GT(session_.Trace().size(), trace_lines + 1) << "the message and its tone";
        DestroyObject(&Slot(slot));
        // The slot is freed and the active count lowered, so the next case starts from the same
        // totals.
        --shell.Si.TotalActiveObjects;
    }
}
