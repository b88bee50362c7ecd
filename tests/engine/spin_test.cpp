// SPDX-License-Identifier: GPL-2.0-or-later
// Spinning a profile about a drawn axis into rings.
#include <cmath>
#include <cstring>

#include "engine/drawing_fixture.h"
#include "shell/drawing.h"

namespace {

using Spin = DrawingTest;

// Distance of (x, y, z) from the line through a and b in the plane z = 0.
double DistanceFromAxis(const VECTOR3D_TYPE& p, VIEW_COORD_TYPE a, VIEW_COORD_TYPE b) {
    // Projects p - a onto the axis direction and finds the remaining part of |p - a|, z included,
    // by Pythagoras. The max(0, ...) absorbs a tiny negative left by rounding. The points a and b
    // must differ, because len is a divisor.
    const double ux = b.x - a.x, uy = b.y - a.y;
    const double len = std::hypot(ux, uy);
    const double px = p.x - a.x, py = p.y - a.y;
    const double along = (px * ux + py * uy) / len;
    return std::sqrt(std::max(0.0, px * px + py * py + double(p.z) * p.z - along * along));
}

TEST_F(Spin, RingCountsFollowTheStepAndNeverFallBelowOne) {
    const struct {
        float step;
        int rings;
    } cases[] = {{0.0f, 10},  {24.0f, 15}, {7.0f, 51},  {90.0f, 4},
                 {10.0f, 36}, {720.0f, 1}, {-90.0f, 4}, {360.0f, 1}};
    for (const auto& c : cases) {
        const int slot = Add(LINE_OBJECT, {{300, 100}, {300, 200}});
        // The profile record stays valid after the spin, because it becomes the spun version's
        // Undo.
        OBJECT_TYPE* profile = Slot(slot);
        ASSERT_EQ(Spin3dObject(&Slot(slot), c.step, {250, 50}, {250, 300}), 1) << c.step;
        const OBJECT_TYPE* spun = Slot(slot);
        // Each ring repeats the profile's points, so there are two points per ring.
        EXPECT_EQ(spun->NumPts, 2 * c.rings) << c.step;
        EXPECT_EQ(spun->PtsPerSide, 2);
        EXPECT_EQ(spun->Ident, SPIN3D_OBJECT);
        EXPECT_EQ(spun->Operation, OP_SPIN3D);
        EXPECT_EQ(spun->Undo, profile);
        EXPECT_EQ(std::memcmp(spun->vPts, profile->vPts, 2 * sizeof(VECTOR3D_TYPE)), 0)
            << "ring 0 is the profile";
        DestroyObject(&Slot(slot));
        // The slot is freed and the active count lowered by hand, so every case starts from the
        // same totals.
        --shell.Si.TotalActiveObjects;
    }
}

TEST_F(Spin, StepZeroMeans36DegreesAboutAVerticalAxis) {
    const int slot = Add(POINT_OBJECT, {{300, 120}});
    ASSERT_EQ(Spin3dObject(&Slot(slot), 0.0f, {250, 50}, {250, 300}), 1);
    const OBJECT_TYPE* spun = Slot(slot);
    ASSERT_EQ(spun->NumPts, 10);
    // This is pi to float precision. For a point 50 from the axis, ring 1 sits at 36 degrees, with
    // a negative z for a positive turn.
    const double a = 36.0 * 3.1415927410125732 / 180.0;
    EXPECT_NEAR(spun->vPts[1].x, 250 + 50 * std::cos(a), 1e-4);
    EXPECT_NEAR(spun->vPts[1].z, -50 * std::sin(a), 1e-4);
    for (int i = 0; i < spun->NumPts; ++i) EXPECT_EQ(spun->vPts[i].y, 120.0f);
    // The axis as drawn, the weights as a fresh version has them.
    EXPECT_EQ(spun->sAxis[0].x, 250);
    EXPECT_EQ(spun->sAxis[1].y, 300);
    EXPECT_EQ(spun->vAxis[0].x, 250.0f);
    EXPECT_EQ(spun->vAxis[0].y, 50.0f);
    // The h of 0 on end 0 keeps that end fixed when the object is moved, as
    // TransformingASpunObjectCarriesItsAxis checks.
    EXPECT_EQ(spun->vAxis[0].h, 0.0f);
    EXPECT_EQ(spun->vAxis[1].y, 300.0f);
    EXPECT_EQ(spun->vAxis[1].h, 1.0f);
}

TEST_F(Spin, HorizontalAndCoincidingAxesKeepTheCoordinateAlongThem) {
    const int flat = Add(LINE_OBJECT, {{200, 150}, {260, 180}});
    // About the horizontal axis at y 200, every ring keeps the x of its profile point.
    ASSERT_EQ(Spin3dObject(&Slot(flat), 30, {100, 200}, {400, 200}), 1);
    for (int i = 0; i < Slot(flat)->NumPts; ++i)
        EXPECT_EQ(Slot(flat)->vPts[i].x, Slot(flat)->vPts[i % 2].x);

    const int point = Add(LINE_OBJECT, {{200, 150}, {260, 180}});
    // Axis ends that coincide are treated as a vertical axis through x 230. Both profile points,
    // (200, 150) and (260, 180), are 30 from that axis, and every ring keeps their y and that
    // distance.
    ASSERT_EQ(Spin3dObject(&Slot(point), 30, {230, 100}, {230, 100}), 1);
    for (int i = 0; i < Slot(point)->NumPts; ++i) {
        EXPECT_EQ(Slot(point)->vPts[i].y, Slot(point)->vPts[i % 2].y);
        EXPECT_NEAR(DistanceFromAxis(Slot(point)->vPts[i], {230, 100}, {230, 300}), 30.0, 1e-3);
    }
}

TEST_F(Spin, SlantedAxisKeepsEveryRingAboutTheDrawnLine) {
    // One axis per branch of the signed comparison of dy and dx.
    const struct {
        VIEW_COORD_TYPE a1, a2;
    } axes[] = {{{100, 100}, {300, 200}},
                {{300, 100}, {100, 300}},
                {{100, 300}, {300, 120}},
                {{300, 200}, {100, 100}}};
    for (const auto& axis : axes) {
        // Point 0 lies on the axis (its midpoint), point 1 off it.
        const VIEW_COORD_TYPE mid{static_cast<int16_t>((axis.a1.x + axis.a2.x) / 2),
                                  static_cast<int16_t>((axis.a1.y + axis.a2.y) / 2)};
        const int slot = Add(LINE_OBJECT, {mid, {static_cast<int16_t>(mid.x + 20), mid.y}});
        // The distance is measured before the spin, because after it the slot holds the spun
        // version.
        const double offAxis = DistanceFromAxis(Slot(slot)->vPts[1], axis.a1, axis.a2);
        ASSERT_EQ(Spin3dObject(&Slot(slot), 20, axis.a1, axis.a2), 1);
        const OBJECT_TYPE* spun = Slot(slot);
        // A 20 degree step gives 18 rings of two points each.
        ASSERT_EQ(spun->NumPts, 36);
        for (int ring = 0; ring < 18; ++ring) {
            EXPECT_NEAR(DistanceFromAxis(spun->vPts[2 * ring], axis.a1, axis.a2), 0.0, 1e-3);
            EXPECT_NEAR(spun->vPts[2 * ring].x, mid.x, 1e-3);
            EXPECT_NEAR(DistanceFromAxis(spun->vPts[2 * ring + 1], axis.a1, axis.a2), offAxis,
                        1e-3);
            EXPECT_EQ(spun->vPts[2 * ring + 1].h, 1.0f);
        }
        // Half-way round, the off-axis point is its mirror image across the axis.
        const double ux = axis.a2.x - axis.a1.x, uy = axis.a2.y - axis.a1.y;
        // Reflects the offset (20, 0) across the axis direction u. The term t u is the offset's
        // projection onto u, so the mirror image is mid + 2 t u - (20, 0). For the first axis, u =
        // (200, 100) and t = 0.08, so the point lands at (212, 166), still 20 from mid.
        const double t = (20.0 * ux) / (ux * ux + uy * uy);
        const double mirrorX = mid.x + 2.0 * t * ux - 20.0, mirrorY = mid.y + 2.0 * t * uy;
        // Ring 9 of 18 is the 180 degree turn.
        const VECTOR3D_TYPE& half = spun->vPts[2 * 9 + 1];
        EXPECT_NEAR(half.x, mirrorX, 1e-2);
        EXPECT_NEAR(half.y, mirrorY, 1e-2);
        EXPECT_NEAR(half.z, 0.0, 1e-2);
    }
}

// A 90 degree step gives four rings. With 512 points that makes 2048 in all, which is refused;
// with 511 points it makes 2044, which is accepted.
TEST_F(Spin, SizeLimitRefuses512PointsInQuartersButTakes511) {
    std::vector<VIEW_COORD_TYPE> pts(512);
    for (int i = 0; i < 512; ++i) pts[i] = {static_cast<int16_t>(100 + i % 300), 200};
    const int big = Add(POLYGON_OBJECT, pts);
    OBJECT_TYPE* before = Slot(big);
    // Answers the error box that the refusal shows. An empty queue afterwards proves that the box
    // was shown.
    session_.Queue(kDismissBox);
    EXPECT_EQ(Spin3dObject(&Slot(big), 90, {50, 20}, {50, 400}), 0);
    EXPECT_EQ(Slot(big), before);
    EXPECT_EQ(ChainLength(Slot(big)), 1);
    EXPECT_EQ(Slot(big)->Ident, POLYGON_OBJECT);
    EXPECT_EQ(session_.PendingActions(), 0u) << "the too-large box was shown";

    pts.pop_back();
    const int fits = Add(POLYGON_OBJECT, pts);
    ASSERT_EQ(Spin3dObject(&Slot(fits), 90, {50, 20}, {50, 400}), 1);
    EXPECT_EQ(Slot(fits)->NumPts, 2044);
    EXPECT_EQ(Slot(fits)->PtsPerSide, 511);
}

// Undo swaps the two versions, so a second undo brings the spin back. Each swap wipes one image
// and draws the other.
TEST_F(Spin, UndoReturnsToTheProfileAndBackToTheSpin) {
    const int slot = Add(LINE_OBJECT, {{300, 100}, {300, 200}});
    OBJECT_TYPE* profile = Slot(slot);
    ASSERT_EQ(Spin3dObject(&Slot(slot), 90, {250, 50}, {250, 300}), 1);
    OBJECT_TYPE* spun = Slot(slot);
    EXPECT_EQ(Pixel(300, 150), 15) << "drawn in white, ring 0 on the profile";
    EXPECT_EQ(Pixel(200, 150), 15) << "ring 2 mirrors the profile";
    Slot(slot) = UndoObject(Slot(slot));
    EXPECT_EQ(Slot(slot), profile);
    EXPECT_EQ(Pixel(200, 150), 0);
    Slot(slot) = UndoObject(Slot(slot));
    EXPECT_EQ(Slot(slot), spun);
    EXPECT_EQ(Pixel(200, 150), 15);
}

TEST_F(Spin, TransformingASpunObjectCarriesItsAxis) {
    const int slot = Add(LINE_OBJECT, {{300, 100}, {300, 200}});
    ASSERT_EQ(Spin3dObject(&Slot(slot), 90, {250, 50}, {250, 300}), 1);
    // A move of (10, 20) shifts only the axis end weighted 1: (250, 300) becomes (260, 320), while
    // end 0 stays at x 250.
    ASSERT_EQ(TranslateObject(&Slot(slot), 10, 20, 0), 1);
    const OBJECT_TYPE* ob = Slot(slot);
    EXPECT_EQ(ob->vAxis[0].x, 250.0f) << "weight 0: not moved";
    EXPECT_EQ(ob->vAxis[1].x, 260.0f);
    EXPECT_EQ(ob->vAxis[1].y, 320.0f);
    EXPECT_EQ(ob->sAxis[0].x, 250);
    EXPECT_EQ(ob->sAxis[1].y, 320);
    EXPECT_EQ(ob->PtsPerSide, 2);
}

}  // namespace
