// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing objects clipped to the work area, and pixel circles.
#include <algorithm>

#include "engine/circle.h"
#include "engine/drawing_fixture.h"
#include "shell/drawing.h"

namespace {

using Render = DrawingTest;

// SetClippedViewport reports its adjustments through xadj and yadj. After a null object is drawn,
// the test still expects the viewport to cover the whole 640 by 480 screen, from corner (0, 0) to
// corner (639, 479).
TEST_F(Render, NullObjectStillLeavesTheWholeScreenViewport) {
    int xadj = 0, yadj = 0;
    SetClippedViewport(&xadj, &yadj);
    DrawObject(nullptr, 15);
    viewporttype vp;
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 0);
    EXPECT_EQ(vp.top, 0);
    EXPECT_EQ(vp.right, 639);
    EXPECT_EQ(vp.bottom, 479);
}

// These cases put the work area's bottom edge at row 451 and its left edge at column 4. The line
// running to y 470 stops after row 451, and the line running to x -50 stops at column 4.
TEST_F(Render, LinesAreClippedAtTheWorkAreaEdges) {
    Add(LINE_OBJECT, {{300, 300}, {300, 470}});
    EXPECT_EQ(Pixel(300, 451), 15);
    EXPECT_EQ(Pixel(300, 452), 0);
    Add(LINE_OBJECT, {{100, 100}, {-50, 100}});
    EXPECT_EQ(Pixel(4, 100), 15);
    EXPECT_EQ(Pixel(3, 100), 0);
    EXPECT_EQ(getcolor(), shell.Si.ObjectColor);
}

// The open triangle has edges only along y 100 and x 150. The point (125, 125) lies on the
// diagonal that a closing edge back to (100, 100) would draw.
TEST_F(Render, PolygonsCloseOnlyWhenTheLastPointRepeatsTheFirst) {
    Add(POLYGON_OBJECT, {{100, 100}, {150, 100}, {150, 150}});
    EXPECT_EQ(Pixel(125, 100), 15);
    EXPECT_EQ(Pixel(150, 125), 15);
    EXPECT_EQ(Pixel(125, 125), 0) << "open: no closing edge";
    Add(POLYGON_OBJECT, {{200, 100}, {250, 100}, {250, 150}, {200, 150}, {200, 100}});
    EXPECT_EQ(Pixel(200, 125), 15);
    EXPECT_EQ(Pixel(225, 150), 15);
}

TEST_F(Render, PointsAreSinglePixelsAndUnknownKindsAreNotDrawn) {
    Add(POINT_OBJECT, {{100, 100}, {102, 100}});
    EXPECT_EQ(Pixel(100, 100), 15);
    EXPECT_EQ(Pixel(101, 100), 0);
    EXPECT_EQ(Pixel(102, 100), 15);
    const int lit = session_.CountColor(4, 18, 635, 451, 15);
    const int odd = Add(4, {{300, 300}, {400, 300}});
    // An object of unknown kind 4 changes no pixel in the work area (4..635 by 18..451), yet it is
    // stored under its kind and counted as active.
    EXPECT_EQ(session_.CountColor(4, 18, 635, 451, 15), lit);
    EXPECT_EQ(Slot(odd)->Ident, 4);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 2) << "kept and counted all the same";
}

// Spinning the line at x 300 about the vertical axis at x 250 with a 90 degree step gives four
// rings, at 0, 90, 180 and 270 degrees. They fall at x 300, about 250 seen edge-on, 200, and about
// 250 again.
TEST_F(Render, SpunLineShowsRingsAndClosedMeridians) {
    const int slot = Add(LINE_OBJECT, {{300, 100}, {300, 200}});
    ASSERT_EQ(Spin3dObject(&Slot(slot), 90, {250, 50}, {250, 300}), 1);
    RedrawDisplay(15);
    // Rings: the profile at x 300, its mirror at x 200, two edge-on rings at ~250.
    EXPECT_EQ(Pixel(300, 150), 15);
    EXPECT_EQ(Pixel(200, 150), 15);
    // An edge-on ring lands a hair off 250, and truncation toward zero can put it in column 249.
    EXPECT_EQ(Pixel(249, 150) == 15 || Pixel(250, 150) == 15, true);
    // Meridians: closed paths through the same point of every ring.
    EXPECT_EQ(Pixel(225, 100), 15);
    EXPECT_EQ(Pixel(275, 200), 15);
    EXPECT_EQ(Pixel(275, 150), 0);
}

using Pixels = std::vector<std::pair<int, int>>;

// Row by row, left to right, as LitAround lists them.
Pixels Sorted(Pixels p) {
    std::sort(p.begin(), p.end(), [](auto a, auto b) {
        // Orders by y and then by x, the same order in which LitAround scans, so the two vectors
        // compare element by element.
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    return p;
}

// The pixels lit within 5 of (100, 100).
Pixels LitAround(const HeadlessSession& s) {
    Pixels lit;
    for (int y = 95; y <= 105; ++y)
        for (int x = 95; x <= 105; ++x)
            if (s.Pixel(x, y) != 0) lit.push_back({x, y});
    return lit;
}

// Under XOR a pixel plotted twice goes back to black. The expected sets therefore show that the
// four axis pixels of each circle are plotted twice and the other eight radius 2 pixels once.
// Circles of radius 1 and 0 vanish entirely under XOR.
TEST_F(Render, CirclePixelsInCopyAndXorModes) {
    setviewport(0, 0, 639, 479, 1);
    setfillstyle(SOLID_FILL, 0);
    const Pixels axis1 = {{100, 99}, {99, 100}, {101, 100}, {100, 101}};
    const Pixels ring2 = {{99, 98},  {101, 98},  {98, 99},  {102, 99},
                          {98, 101}, {102, 101}, {99, 102}, {101, 102}};
    const Pixels axis2 = {{100, 98}, {98, 100}, {102, 100}, {100, 102}};
    Pixels both2 = axis2;
    both2.insert(both2.end(), ring2.begin(), ring2.end());

    const struct {
        int r;
        int mode;
        Pixels want;
    } cases[] = {
        {1, COPY_PUT, axis1}, {1, XOR_PUT, {}}, {2, COPY_PUT, both2},
        {2, XOR_PUT, ring2},  {0, XOR_PUT, {}}, {0, COPY_PUT, {{100, 100}}},
    };
    for (const auto& c : cases) {
        setwritemode(c.mode);
        DrawCircle(100, 100, c.r, 15);
        EXPECT_EQ(LitAround(session_), Sorted(c.want)) << "r " << c.r << " mode " << c.mode;
        EXPECT_EQ(getcolor(), 15);
        setwritemode(COPY_PUT);
        // The mode goes back to COPY_PUT first, so the black bar clears the 21 by 21 square
        // instead of XORing into it.
        bar(90, 90, 110, 110);
    }
}

TEST_F(Render, XorCircleTwiceRestoresTheScreen) {
    Add(LINE_OBJECT, {{100, 200}, {300, 200}});
    setviewport(0, 0, 639, 479, 1);
    const int before = session_.CountColor(0, 0, 639, 479, 15);
    setwritemode(XOR_PUT);
    DrawCircle(200, 200, 37, 15);
    EXPECT_NE(session_.CountColor(0, 0, 639, 479, 15), before);
    DrawCircle(200, 200, 37, 15);
    setwritemode(COPY_PUT);
    EXPECT_EQ(session_.CountColor(0, 0, 639, 479, 15), before);
    // A circle of radius 37 never reaches its own centre, so the line's pixel there is never
    // touched. Where the circle crosses the line, the second XOR restores the pixels.
    EXPECT_EQ(Pixel(200, 200), 15);
}

}  // namespace
