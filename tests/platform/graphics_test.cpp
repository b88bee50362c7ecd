// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/bgi.h"
#include "platform/font8x8.h"
#include "support/headless_session.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Scans a fixed 640x480 area, so it fits only modes of that size, such as the session's default
// graphics mode used by GraphicsTest.
PixelSet PixelsOfColor(const HeadlessSession& session, int color) {
    PixelSet pixels;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (session.Pixel(x, y) == color) pixels.insert({x, y});
    return pixels;
}

class GraphicsTest : public ::testing::Test {
  protected:
    // Every test starts in the session's default graphics mode, which these tests treat as 640x480
    // with 16 colours.
    void SetUp() override { session.StartGraphics(); }
    HeadlessSession session;
};

// From 0,0 to 4,2: dx is 4 and dy is 2, so x advances on every pixel and y steps up at x 2 and x
// 4, giving 0,0 1,0 2,1 3,1 4,2. The steep line has dy 6, so it has 7 pixels, one per row. A line
// from a point to itself draws that one point.
TEST_F(GraphicsTest, LineIncludesBothEndsAndFollowsBresenham) {
    setcolor(14);
    line(0, 0, 4, 2);
    EXPECT_EQ(PixelsOfColor(session, 14), (PixelSet{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
    cleardevice();
    line(10, 10, 11, 16);  // steep: one pixel per row
    PixelSet steep = PixelsOfColor(session, 14);
    EXPECT_EQ(steep.size(), 7u);
    EXPECT_TRUE(steep.count({10, 10}) && steep.count({11, 16}));
    cleardevice();
    line(5, 5, 5, 5);
    EXPECT_EQ(PixelsOfColor(session, 14), (PixelSet{{5, 5}}));
}

// A clipped line must show exactly the part of the whole line that lies in the
// viewport, whatever direction it runs and however far outside it starts.
TEST_F(GraphicsTest, ClippedLineIsTheVisiblePartOfTheWholeLine) {
    // The viewport's edges in screen coordinates, all inclusive.
    const int kLeft = 100, kTop = 80, kRight = 300, kBottom = 200;
    // The lines cover both diagonals, shallow and steep lines in both directions, ends as far out
    // as 30000 to catch overflow or drift in the clipping, a line wholly inside, and lines that
    // run along or cross the edges.
    const int lines[][4] = {
        {0, 0, 639, 479},        {639, 0, 0, 479},          {50, 150, 400, 130},
        {200, -5000, 210, 5000}, {-30000, 100, 30000, 190}, {310, 190, 90, 85},
        {150, 100, 250, 150},    {0, 200, 639, 200},        {120, 0, 120, 479},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(testing::Message() << l[0] << "," << l[1] << " " << l[2] << "," << l[3]);
        cleardevice();
        // Reference: the line is drawn unclipped on the full screen, and only its pixels inside
        // the viewport box are kept.
        setviewport(0, 0, 639, 479, 1);
        setcolor(9);
        line(l[0], l[1], l[2], l[3]);
        PixelSet expected;
        for (auto p : PixelsOfColor(session, 9))
            if (p.first >= kLeft && p.first <= kRight && p.second >= kTop && p.second <= kBottom)
                expected.insert(p);
        cleardevice();
        setviewport(kLeft, kTop, kRight, kBottom, 1);
        // The same line, shifted into viewport coordinates and drawn with clipping, must light
        // exactly those pixels; clipping may not change which pixels the line picks.
        line(l[0] - kLeft, l[1] - kTop, l[2] - kLeft, l[3] - kTop);
        EXPECT_EQ(PixelsOfColor(session, 9), expected);
    }
}

TEST_F(GraphicsTest, XorLineTwiceRestoresTheScreen) {
    // Different colours on every third column, so each XOR changes the pixels it hits in different
    // ways.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; x += 3) putpixel(x, y, (x + y) % 16);
    std::vector<uint8_t> before = session.pc().screen.pixels;
    setwritemode(XOR_PUT);
    setcolor(15);
    // Both passes draw the same pixels, so each XOR toggle is undone by the second pass, even
    // where lines cross.
    for (int pass = 0; pass < 2; ++pass) {
        line(3, 7, 600, 401);
        line(320, 0, 320, 479);
        line(0, 240, 639, 240);
        moveto(10, 10);
        lineto(100, 300);
    }
    EXPECT_EQ(session.pc().screen.pixels, before);
}

// In XOR mode the line's colour index is XORed with the one on screen: 6 ^ 3 = 5. putpixel ignores
// the write mode.
TEST_F(GraphicsTest, XorAppliesToColourIndicesAndToLinesOnly) {
    setcolor(6);
    line(0, 0, 9, 0);
    setwritemode(XOR_PUT);
    setcolor(3);
    line(0, 0, 9, 0);
    EXPECT_EQ(session.Pixel(5, 0), 6 ^ 3);
    putpixel(5, 0, 1);  // pixels are set, never mixed
    EXPECT_EQ(session.Pixel(5, 0), 1);
}

// line uses its own ends and leaves the current position alone; lineto draws from the current
// position and moves it to the end point.
TEST_F(GraphicsTest, LinetoMovesTheCurrentPositionAndLineDoesNot) {
    moveto(10, 20);
    line(0, 0, 50, 50);
    EXPECT_EQ(getx(), 10);
    EXPECT_EQ(gety(), 20);
    lineto(30, 40);
    EXPECT_EQ(getx(), 30);
    EXPECT_EQ(gety(), 40);
}

// The refused viewports have a negative left edge, right edge 640, bottom edge 480, left beyond
// right, and top beyond bottom. Each refusal must keep the viewport, its clip flag and the current
// position. An accepted viewport moves the position back to 0,0.
TEST_F(GraphicsTest, ViewportOutsideTheScreenIsRefusedAndChangesNothing) {
    setviewport(10, 20, 100, 200, 1);
    moveto(5, 6);
    const int refused[][4] = {
        {-1, 0, 100, 100}, {0, 0, 640, 100}, {0, 0, 100, 480}, {50, 0, 40, 100}, {0, 50, 100, 40}};
    for (const auto& r : refused) {
        setviewport(r[0], r[1], r[2], r[3], 0);
        viewporttype vp;
        getviewsettings(&vp);
        EXPECT_EQ(vp.left, 10);
        EXPECT_EQ(vp.top, 20);
        EXPECT_EQ(vp.right, 100);
        EXPECT_EQ(vp.bottom, 200);
        EXPECT_EQ(vp.clip, 1);
        EXPECT_EQ(getx(), 5);
    }
    setviewport(0, 0, 639, 479, 1);  // the whole screen is fine
    EXPECT_EQ(getx(), 0);
}

// With clipping on, viewport x 100 is screen x 200, one past the right edge 199, so it is dropped.
// With clipping off the same pixel is drawn. A point off the physical screen is dropped either
// way.
TEST_F(GraphicsTest, ViewportMovesTheOriginAndClipsOnlyWhenAsked) {
    setviewport(100, 50, 199, 149, 1);
    putpixel(0, 0, 2);
    putpixel(100, 0, 2);  // one past the right edge
    EXPECT_EQ(session.Pixel(100, 50), 2);
    EXPECT_EQ(session.Pixel(200, 50), 0);
    setviewport(100, 50, 199, 149, 0);
    putpixel(100, 0, 2);
    EXPECT_EQ(session.Pixel(200, 50), 2);
    putpixel(-200, 0, 2);  // off the screen: ignored, no crash
}

// The 10x10 viewport, 100 pixels, is filled with background colour 0. Pixels just outside it keep
// colour 12, and the position returns to 0,0.
TEST_F(GraphicsTest, ClearViewportFillsWithBackgroundAndHomesThePosition) {
    setfillstyle(SOLID_FILL, 12);
    bar(0, 0, 639, 479);
    setviewport(10, 10, 19, 19, 0);
    moveto(3, 3);
    clearviewport();
    EXPECT_EQ(session.CountColor(10, 10, 19, 19, 0), 100);
    EXPECT_EQ(session.Pixel(9, 10), 12);
    EXPECT_EQ(session.Pixel(20, 19), 12);
    EXPECT_EQ(getx(), 0);
}

// The bar 40..60 is cut to the viewport edge 49, leaving 10x10 pixels.
TEST_F(GraphicsTest, BarUsesTheFillColourAndIsClipped) {
    setviewport(0, 0, 49, 49, 1);
    setfillstyle(SOLID_FILL, 5);
    bar(40, 40, 60, 60);
    EXPECT_EQ(session.CountColor(0, 0, 639, 479, 5), 10 * 10);
}

// Colours are masked, not clamped: in the 16-colour mode 17 & 15 = 1. In CGAHI the largest colour
// is 1, so 14 & 1 = 0 and 15 & 1 = 1.
TEST_F(GraphicsTest, ColoursAreMaskedToTheModesLargestColour) {
    setcolor(17);
    EXPECT_EQ(getcolor(), 1);
    closegraph();
    session.StartGraphics(CGA, CGAHI);
    EXPECT_EQ(getmaxcolor(), 1);
    setcolor(14);
    EXPECT_EQ(getcolor(), 0);
    putpixel(0, 0, 15);
    EXPECT_EQ(session.Pixel(0, 0), 1);
}

// getimage takes a 2x2 block. putimage places it relative to the viewport origin 100,100. NOT_PUT
// complements each index against 15: 3 becomes 12, 12 becomes 3, and the background 0 becomes 15.
TEST_F(GraphicsTest, PutImageCopiesAndComplementsRelativeToTheViewport) {
    putpixel(10, 10, 3);
    putpixel(11, 10, 12);
    std::vector<uint8_t> buffer(imagesize(10, 10, 11, 11));
    getimage(10, 10, 11, 11, buffer.data());
    setviewport(100, 100, 639, 479, 1);
    putimage(0, 0, buffer.data(), COPY_PUT);
    EXPECT_EQ(session.Pixel(100, 100), 3);
    EXPECT_EQ(session.Pixel(101, 100), 12);
    putimage(10, 0, buffer.data(), NOT_PUT);
    EXPECT_EQ(session.Pixel(110, 100), 3 ^ 15);
    EXPECT_EQ(session.Pixel(111, 100), 12 ^ 15);
    EXPECT_EQ(session.Pixel(110, 101), 15);
}

// In the two-colour MCGAHI mode NOT_PUT flips the single colour bit, so 1 becomes 0 and 0 becomes
// 1.
TEST(GraphicsTwoColour, PutImageComplementsTheOneColourBit) {
    HeadlessSession session({.video = "mcga"});
    session.StartGraphics(MCGA, MCGAHI);
    putpixel(0, 0, 1);
    std::vector<uint8_t> buffer(imagesize(0, 0, 1, 0));
    getimage(0, 0, 1, 0, buffer.data());
    putimage(0, 1, buffer.data(), NOT_PUT);
    EXPECT_EQ(session.Pixel(0, 1), 0);
    EXPECT_EQ(session.Pixel(1, 1), 1);
}

// For a 9x9 area imagesize must exceed the 81 pixels, leaving room besides the pixels. A buffer
// sized for the whole screen must hold a whole-screen getimage.
TEST_F(GraphicsTest, ImageSizeCoversEdgesAndHoldsTheWholeScreen) {
    EXPECT_GT(imagesize(0, 0, 8, 8), 81u);
    std::vector<uint8_t> buffer(imagesize(0, 0, 639, 479));
    getimage(0, 0, 639, 479, buffer.data());  // must not overrun
    putimage(0, 0, buffer.data(), COPY_PUT);
}

TEST_F(GraphicsTest, ImagePartsBeyondTheScreenReadAsBackground) {
    setfillstyle(SOLID_FILL, 6);
    bar(0, 0, 639, 479);
    std::vector<uint8_t> buffer(imagesize(636, 478, 643, 481));
    getimage(636, 478, 643, 481, buffer.data());
    cleardevice();
    putimage(0, 0, buffer.data(), COPY_PUT);
    EXPECT_EQ(session.CountColor(0, 0, 7, 3, 6), 4 * 2);
    EXPECT_EQ(session.Pixel(3, 1), 6);
    EXPECT_EQ(session.Pixel(4, 1), 0);
    EXPECT_EQ(session.Pixel(3, 2), 0);
}

// Characters are 8x8, so "AB" advances 16 and 'B' starts at 20 + 8 = 28. outtextxy and centred
// text leave the position alone, so it stays at 36. textwidth is 8 per character.
TEST_F(GraphicsTest, OuttextDrawsTheFontAndAdvancesWhenLeftJustified) {
    setcolor(10);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    moveto(20, 30);
    outtext("AB");
    EXPECT_EQ(getx(), 20 + 16);
    EXPECT_EQ(gety(), 30);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            EXPECT_EQ(session.Pixel(28 + col, 30 + row) == 10,
                      (kFont8x8['B'][row] & (0x80 >> col)) != 0);
    outtextxy(0, 0, "xyz");
    EXPECT_EQ(getx(), 36);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtext("AB");
    EXPECT_EQ(getx(), 36);
    EXPECT_EQ(textwidth("W"), 8);
    EXPECT_EQ(textwidth("Hello"), 40);
    EXPECT_EQ(textheight("W"), 8);
}

// Bottom-justified at row 479, the cell covers rows 472..479, and the full block fills all 64 of
// its pixels.
TEST_F(GraphicsTest, BottomJustifiedTextEndsOnTheGivenRow) {
    setcolor(15);
    settextjustify(LEFT_TEXT, BOTTOM_TEXT);
    outtextxy(0, 479, "\xDB");  // a full block shows the cell
    EXPECT_EQ(session.CountColor(0, 472, 7, 479, 15), 64);
}

TEST_F(GraphicsTest, DrawingMarksTheRowsItChanged) {
    int top, bottom;
    // The first take clears the rows marked during setup, so the next take starts with nothing
    // marked.
    PcTakeDirtyRows(session.pc(), &top, &bottom);
    EXPECT_FALSE(PcTakeDirtyRows(session.pc(), &top, &bottom));
    line(0, 100, 50, 120);
    putpixel(3, 300, 1);
    // The marked span reaches from the highest changed row to the lowest across both drawings: 100
    // from the line, 300 from the pixel.
    ASSERT_TRUE(PcTakeDirtyRows(session.pc(), &top, &bottom));
    EXPECT_EQ(top, 100);
    EXPECT_EQ(bottom, 300);
    setviewport(0, 0, 10, 10, 1);
    line(0, 50, 20, 60);  // wholly clipped: nothing changed
    EXPECT_FALSE(PcTakeDirtyRows(session.pc(), &top, &bottom));
}

// Each case builds a fresh session with its display. Graphics mode turns on only when the result
// is grOk. A VGA display also offers EGA and CGA modes but not MCGA. Mode 0 for VGA and driver 7
// are refused as invalid rather than not detected.
TEST(GraphicsModes, InitgraphOffersOnlyWhatTheDisplayHas) {
    struct Case {
        const char* video;
        int driver, mode, result;
    } cases[] = {
        {"vga", VGA, VGAHI, grOk},          {"vga", EGA, EGAHI, grOk},
        {"vga", CGA, CGAHI, grOk},          {"vga", MCGA, MCGAHI, grNotDetected},
        {"ega", VGA, VGAHI, grNotDetected}, {"ega", EGA, EGAHI, grOk},
        {"mcga", MCGA, MCGAHI, grOk},       {"cga", EGA, EGAHI, grNotDetected},
        {"cga", CGA, CGAHI, grOk},          {"mono", CGA, CGAHI, grNotDetected},
        {"vga+mono", VGA, VGAHI, grOk},     {"vga", VGA, 0, grInvalidMode},
        {"vga", 7, 0, grInvalidDriver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.video << " " << c.driver << "/" << c.mode);
        HeadlessSession session({.video = c.video});
        int driver = c.driver, mode = c.mode;
        initgraph(&driver, &mode, "");
        EXPECT_EQ(graphresult(), c.result);
        EXPECT_EQ(graphresult(), grOk);  // reading it resets it
        EXPECT_EQ(session.pc().screen.graphics, c.result == grOk);
    }
}

// DETECT on an EGA display picks EGA, 640x350 with 16 colours. registerbgidriver returns a known
// driver's number and a negative value for an unknown one.
TEST(GraphicsModes, ModeSizesAndDetection) {
    HeadlessSession session({.video = "ega"});
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(driver, EGA);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 349);
    EXPECT_EQ(getmaxcolor(), 15);
    closegraph();
    closegraph();  // harmless when already in text mode
    driver = CGA, mode = CGAHI;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(getmaxy(), 199);
    EXPECT_EQ(registerbgidriver(EGAVGA_driver), EGAVGA_driver);
    EXPECT_LT(registerbgidriver(99), 0);
}

TEST(GraphicsModes, DrawingOutsideGraphicsDoesNothing) {
    HeadlessSession session;
    line(0, 0, 100, 100);
    outtextxy(0, 0, "x");
    putpixel(1, 1, 1);
    bar(0, 0, 5, 5);
    cleardevice();
    // Outside graphics mode the screen has no pixel buffer, and drawing calls do not create one.
    EXPECT_TRUE(session.pc().screen.pixels.empty());
}

}  // namespace
