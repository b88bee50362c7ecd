// SPDX-License-Identifier: GPL-2.0-or-later
// How the window shows the PC's screen: 4:3 as large as it fits,
// letterboxed, pointer positions mapped both ways; and the pieces of the
// picture (the driver's arrow, the console rows).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pc.h"
#include "platform/sdl/screen_image.h"
#include "platform/sdl/view_geometry.h"

namespace {

struct GeometryCase {
    int window_w, window_h, screen_w, screen_h;
    int out_x, out_y, out_w, out_h;
};

TEST(ViewGeometry, PictureIsTheLargestFourByThreeThatFitsAndCentred) {
    const GeometryCase kCases[] = {
        {640, 480, 640, 480, 0, 0, 640, 480},        // exact fit
        {640, 480, 640, 350, 0, 0, 640, 480},        // EGA stretched like a monitor
        {640, 480, 640, 200, 0, 0, 640, 480},        // CGA too
        {640, 480, 640, 400, 0, 0, 640, 480},        // the text console image
        {1280, 960, 640, 480, 0, 0, 1280, 960},      // scale 2
        {1279, 960, 640, 480, 1, 1, 1276, 957},      // not only whole multiples
        {1000, 740, 640, 480, 8, 1, 984, 738},       // 1.54 times
        {1920, 1080, 640, 350, 240, 0, 1440, 1080},  // full HD: bars at the sides
        {2000, 500, 640, 480, 668, 1, 664, 498},     // wide and low
        {320, 480, 640, 480, 0, 120, 320, 240},      // below scale 1: largest 4:3 that fits
        {640, 240, 640, 200, 160, 0, 320, 240},
    };
    for (const GeometryCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.window_w << "x" << c.window_h << " showing "
                                        << c.screen_w << "x" << c.screen_h);
        const ViewGeometry g = ComputeViewGeometry(c.window_w, c.window_h, c.screen_w, c.screen_h);
        EXPECT_EQ(g.out_x, c.out_x);
        EXPECT_EQ(g.out_y, c.out_y);
        EXPECT_EQ(g.out_w, c.out_w);
        EXPECT_EQ(g.out_h, c.out_h);
        EXPECT_EQ(g.out_w * 3, g.out_h * 4);
    }
}

TEST(ViewGeometry, DegenerateWindowStillGivesAPicture) {
    const ViewGeometry g = ComputeViewGeometry(0, 0, 640, 480);
    EXPECT_GE(g.out_w, 1);
    EXPECT_GE(g.out_h, 1);
    EXPECT_EQ(WindowToScreenX(g, 0), 0);
    EXPECT_EQ(WindowToScreenY(g, 0), 0);
}

TEST(ViewGeometry, EveryScreenPixelRoundTripsThroughTheWindow) {
    const int kModes[][2] = {{640, 480}, {640, 350}, {640, 200}};
    const int kWindows[][2] = {{640, 480}, {1280, 960}, {1000, 900}, {1920, 1080}};
    for (const auto& mode : kModes) {
        for (const auto& window : kWindows) {
            const ViewGeometry g = ComputeViewGeometry(window[0], window[1], mode[0], mode[1]);
            for (int x = 0; x < mode[0]; ++x)
                ASSERT_EQ(WindowToScreenX(g, ScreenToWindowX(g, x)), x);
            for (int y = 0; y < mode[1]; ++y)
                ASSERT_EQ(WindowToScreenY(g, ScreenToWindowY(g, y)), y);
        }
    }
}

TEST(ViewGeometry, PositionsInTheBarsClampToTheScreenEdge) {
    const ViewGeometry g = ComputeViewGeometry(1920, 1080, 640, 350);  // picture at (240, 0)
    EXPECT_EQ(WindowToScreenX(g, 0), 0);
    EXPECT_EQ(WindowToScreenX(g, 239), 0);
    EXPECT_EQ(WindowToScreenX(g, 1919), 639);
    EXPECT_EQ(WindowToScreenY(g, 0), 0);
    EXPECT_EQ(WindowToScreenY(g, 1079), 349);
    EXPECT_EQ(WindowToScreenX(g, -50), 0);  // outside the window while a button is held
    EXPECT_FALSE(WindowPointInPicture(g, 239, 500));
    EXPECT_TRUE(WindowPointInPicture(g, 240, 0));
    EXPECT_FALSE(WindowPointInPicture(g, 1680, 60));
}

TEST(ViewGeometry, ScreenRowsCoverThePictureWithoutGapsOrOverlaps) {
    for (int screen_h : {200, 350, 400, 480}) {
        const ViewGeometry g = ComputeViewGeometry(1280, 960, 640, screen_h);
        EXPECT_EQ(ScreenRowStart(g, 0), 0);
        EXPECT_EQ(ScreenRowStart(g, screen_h), g.out_h);
        for (int y = 0; y < screen_h; ++y) {
            const int height = ScreenRowStart(g, y + 1) - ScreenRowStart(g, y);
            // Stretching never leaves a screen row out, and rows differ by at most one.
            ASSERT_GE(height, g.out_h / screen_h) << "row " << y;
            ASSERT_LE(height, g.out_h / screen_h + 1) << "row " << y;
            // The window rows of screen row y map back to it.
            ASSERT_EQ(WindowToScreenY(g, g.out_y + ScreenRowStart(g, y)), y);
            ASSERT_EQ(WindowToScreenY(g, g.out_y + ScreenRowStart(g, y + 1) - 1), y);
        }
    }
}

// The arrow laid over a whole screen, as the presenter does row by row.
std::vector<uint32_t> ScreenWithArrow(int w, int h, int tip_x, int tip_y) {
    std::vector<uint32_t> screen(static_cast<size_t>(w) * h, 7);
    for (int y = 0; y < h; ++y)
        OverlayArrowOnRow(&screen[static_cast<size_t>(y) * w], w, h, y, tip_x, tip_y, 1, 2);
    return screen;
}

TEST(ScreenImage, ArrowTipSitsOnThePointerAndKeepsItsShapeOnShortScreens) {
    struct Case {
        int screen_h, rows;
    } const kCases[] = {{480, 17}, {350, 13}, {200, 8}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.screen_h);
        EXPECT_EQ(ArrowScreenRows(c.screen_h), c.rows);
        const auto screen = ScreenWithArrow(640, c.screen_h, 100, 50);
        EXPECT_EQ(screen[50 * 640 + 100], 1u);  // the tip: outline
        EXPECT_EQ(screen[49 * 640 + 100], 7u);  // nothing above it
        EXPECT_EQ(screen[50 * 640 + 99], 7u);   // nothing left of it
        EXPECT_EQ(screen[(50 + c.rows) * 640 + 100], 7u);
        int body = 0;
        for (uint32_t p : screen) body += p == 2;
        EXPECT_GT(body, 10);
    }
}

TEST(ScreenImage, ArrowAtTheCornerIsCutAtTheScreenEdge) {
    const auto screen = ScreenWithArrow(640, 480, 639, 479);
    int drawn = 0;
    for (uint32_t p : screen) drawn += p != 7;
    EXPECT_EQ(drawn, 1);  // only the tip is on the screen
    EXPECT_EQ(screen[479 * 640 + 639], 1u);
}

TEST(ScreenImage, ConsoleRowsShowTheCharactersAndTheCursorUnderline) {
    ConsoleState console;
    std::memset(console.cells, ' ', sizeof console.cells);
    console.cells[2][3] = 0xDB;  // full block
    console.row = 5;
    console.col = 10;
    std::vector<uint32_t> row(kConsoleImageW);
    RenderConsoleRow(console, 2 * kConsoleCellH + 7, 9, 0, row.data());
    for (int x = 0; x < kConsoleImageW; ++x) {
        ASSERT_EQ(row[x], (x >= 24 && x < 32) ? 9u : 0u) << "x " << x;
    }
    RenderConsoleRow(console, 5 * kConsoleCellH + kConsoleCellH - 1, 9, 0, row.data());
    for (int x = 0; x < kConsoleImageW; ++x) {
        ASSERT_EQ(row[x], (x >= 80 && x < 88) ? 9u : 0u) << "x " << x;
    }
    RenderConsoleRow(console, 5 * kConsoleCellH, 9, 0, row.data());  // cursor cell's top line
    for (int x = 0; x < kConsoleImageW; ++x) ASSERT_EQ(row[x], 0u);
}

}  // namespace
