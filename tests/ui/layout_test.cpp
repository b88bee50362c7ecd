// SPDX-License-Identifier: GPL-2.0-or-later
// Screen regions, framed boxes, the status line, the coordinates display,
// pointer hiding and the beeps.
#include <cstring>

#include "ui/ui_harness.h"

namespace {

// No state of its own; each test starts the graphics mode it needs.
class LayoutTest : public ProgramTest {};

// In every mode the work area is 4 pixels in from each side and runs from y 18 down to 12 above
// the status line. On VGA mstaty is 463, so the work area ends at 451.
TEST_F(LayoutTest, RegionsFollowTheScreenSizeOfEachMode) {
    for (const ModeCase& m : {kVga, kEga, kCga}) {
        SCOPED_TRACE(m.name);
        StartGraphics(m);
        EXPECT_EQ(toolkit.mstaty, m.mstaty);
        EXPECT_EQ(toolkit.mstatx, 535);
        EXPECT_EQ(toolkit.WorkAreaTop.x, 4);
        EXPECT_EQ(toolkit.WorkAreaTop.y, 18);
        EXPECT_EQ(toolkit.WorkAreaBot.x, m.maxx - 4);
        EXPECT_EQ(toolkit.WorkAreaBot.y, m.mstaty - 12);
        EXPECT_STREQ(toolkit.prevMousePos, "X:000 Y:000");
        EXPECT_EQ(toolkit.MenuInfo.Max.y, m.maxy);
        // Graphics are closed so the next mode starts fresh.
        closegraph();
    }
}

TEST_F(LayoutTest, WorkAreaFrameIsPlainEvenWithPrettyMenus) {
    StartGraphics(kVga);
    // Style 1 is the pretty style; the frame is still drawn plain.
    ASSERT_EQ(toolkit.normalMenu, 1);  // the chosen style survives the frame
    EXPECT_EQ(Pixel(0, 100), toolkit.topBorderColor);
    EXPECT_EQ(Pixel(300, 16), toolkit.topBorderColor);
    EXPECT_EQ(Pixel(639, 100), toolkit.botBorderColor);
    EXPECT_EQ(Pixel(300, 455), toolkit.botBorderColor);
    // One pixel wide: the second edge line of a pretty box is not there.
    EXPECT_EQ(Pixel(1, 100), 0);
    EXPECT_EQ(Pixel(300, 17), 0);
}

TEST_F(LayoutTest, DrawingViewportIsInForceAfterTheToolkitOperations) {
    StartGraphics(kVga);
    // After StatusLine, which draws below the work area, the viewport is back at (0, 0)-(635, 451)
    // with clipping on.
    StatusLine("hello", 1);
    viewporttype vp;
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 0);
    EXPECT_EQ(vp.top, 0);
    EXPECT_EQ(vp.right, 635);
    EXPECT_EQ(vp.bottom, 451);
    EXPECT_EQ(vp.clip, 1);
    int xo = 0, yo = 0;
    // SetClippedViewport reports the work area's corner (4, 18) as the offset and moves the
    // viewport's origin there.
    SetClippedViewport(&xo, &yo);
    EXPECT_EQ(xo, 4);
    EXPECT_EQ(yo, 18);
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 4);
    EXPECT_EQ(vp.top, 18);
}

TEST_F(LayoutTest, ClearWorkAreaWipesOnlyTheWorkArea) {
    StartGraphics(kVga);
    // Inside corners (4, 18) and (635, 451), and marks just outside them.
    SetPixel(4, 18, 14);
    SetPixel(635, 451, 14);
    SetPixel(3, 18, 14);     // the frame's margin
    SetPixel(100, 460, 14);  // below the work area
    ClearWorkArea();
    EXPECT_EQ(Pixel(4, 18), 0);
    EXPECT_EQ(Pixel(635, 451), 0);
    EXPECT_EQ(Pixel(3, 18), 14);
    EXPECT_EQ(Pixel(100, 460), 14);
}

struct InfoboxCase {
    const char* what;
    int style;
    int x1, y1, x2, y2;
    bool face;
};

TEST_F(LayoutTest, InfoboxFaceAndEdgesPerStyle) {
    StartGraphics(kVga);
    // Pretty boxes draw a second edge line and fill a face only when both sides are longer than 4.
    // Fast boxes clear their inside to 0.
    const InfoboxCase cases[] = {
        {"pretty", 1, 100, 100, 140, 130, true},
        {"pretty, 4 wide gets no face", 1, 200, 100, 204, 130, false},
        {"pretty, 4 high gets no face", 1, 300, 100, 340, 104, false},
        {"fast", 0, 400, 100, 440, 130, false},
    };
    for (const InfoboxCase& c : cases) {
        SCOPED_TRACE(c.what);
        setviewport(0, 0, 639, 479, 1);
        // Something under the box shows whether the face was painted or cleared.
        for (int y = c.y1; y <= c.y2; ++y)
            for (int x = c.x1; x <= c.x2; ++x) SetPixel(x, y, 6);
        toolkit.normalMenu = c.style;
        // The last argument 0 means no save, so null is returned.
        void* saved = infobox(c.x1, c.y1, c.x2, c.y2, 7, 15, 8, 0);
        EXPECT_EQ(saved, nullptr);
        EXPECT_EQ(Pixel(c.x1, c.y2 - 1), 15);
        EXPECT_EQ(Pixel(c.x1, c.y2), 8);  // the bottom edge comes after the left one
        EXPECT_EQ(Pixel(c.x2, c.y1), 8);  // and the right edge after the top one
        EXPECT_EQ(Pixel(c.x2, c.y2), 8);
        if (c.style == 1) {
            EXPECT_EQ(Pixel(c.x1 + 1, c.y1 + 2), 15);
            EXPECT_EQ(Pixel(c.x2 - 1, c.y1 + 2), 8);
        }
        if (c.face) {
            // The face spans x1 + 2 to x2 - 2: for (100, 100)-(140, 130) that is 37 by 27 = 999
            // pixels.
            EXPECT_EQ(CountColor(c.x1 + 2, c.y1 + 2, c.x2 - 2, c.y2 - 2, 7),
                      (c.x2 - c.x1 - 3) * (c.y2 - c.y1 - 3));
        } else if (c.style == 1) {
            EXPECT_EQ(Pixel(c.x1 + 2, c.y1 + 2), 6);
        } else {
            // Everything one pixel inside the edges is cleared: 39 by 29 pixels for the fast case.
            EXPECT_EQ(CountColor(c.x1 + 1, c.y1 + 1, c.x2 - 1, c.y2 - 1, 0),
                      (c.x2 - c.x1 - 1) * (c.y2 - c.y1 - 1));
        }
    }
}

TEST_F(LayoutTest, InfoboxSavesTheBackgroundAndDrawsEvenWithoutMemory) {
    StartGraphics(kVga);
    SetPixel(120, 110, 5);
    // The last argument 1 saves the background; putting the saved image back restores the pixel.
    void* saved = infobox(100, 100, 140, 130, 7, 15, 8, 1);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(Pixel(120, 110), 7);
    putimage(100, 100, saved, COPY_PUT);
    farfree(saved);
    EXPECT_EQ(Pixel(120, 110), 5);

    // HeapFailNth(1) makes the next allocation fail. infobox then returns null but still draws the
    // face.
    HeapFailNth(1);
    saved = infobox(100, 100, 140, 130, 7, 15, 8, 1);
    EXPECT_EQ(saved, nullptr);
    EXPECT_EQ(Pixel(120, 110), 7);
}

TEST_F(LayoutTest, FastBoxReachingPastTheScreenClearsOnlyItsOwnPart) {
    StartGraphics(kVga);
    toolkit.normalMenu = 0;
    SetPixel(20, 300, 5);
    SetPixel(630, 105, 5);
    // The box runs past x 639; only the visible part of it is cleared, and the pixel at (20, 300)
    // stays.
    infobox(600, 100, 700, 120, 7, 15, 8, 0);
    EXPECT_EQ(Pixel(20, 300), 5);
    EXPECT_EQ(Pixel(630, 105), 0);
}

TEST_F(LayoutTest, SetMenuColorsKeepsColoursGivenAsMinusOne) {
    // -1 keeps the current colour, and the defaults show here. With style 0, menuColor is forced
    // to 15.
    SetMenuColors(-1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(toolkit.topBorderColor, 15);
    EXPECT_EQ(toolkit.botBorderColor, 8);
    EXPECT_EQ(toolkit.infoColor, 7);
    EXPECT_EQ(toolkit.promptColor, 9);
    EXPECT_EQ(toolkit.barColor, 9);
    EXPECT_EQ(toolkit.normalMenu, 0);
    EXPECT_EQ(toolkit.menuColor, 15);  // fast menus always write in white

    // The order is top border, bottom border, info, menu, prompt and bar colour, then the style.
    SetMenuColors(1, 2, 3, 4, 5, 6, 1);
    EXPECT_EQ(toolkit.topBorderColor, 1);
    EXPECT_EQ(toolkit.botBorderColor, 2);
    EXPECT_EQ(toolkit.infoColor, 3);
    EXPECT_EQ(toolkit.menuColor, 4);
    EXPECT_EQ(toolkit.promptColor, 5);
    EXPECT_EQ(toolkit.barColor, 6);
    EXPECT_EQ(toolkit.normalMenu, 1);
    EXPECT_EQ(toolkit.bkColor, 0);
}

TEST_F(LayoutTest, StatusLineBoxFitsItsMessage) {
    StartGraphics(kVga);
    // A three-character message gives a box 3 * 8 + 8 = 32 pixels wide, so the right edge is at x
    // 32.
    StatusLine("ABC", 4);
    EXPECT_EQ(user.status_text, "ABC");
    EXPECT_EQ(user.status_color, 4);
    // Box from (0, 463) to (3 * 8 + 8, 479).
    EXPECT_EQ(Pixel(0, 470), toolkit.topBorderColor);
    EXPECT_EQ(Pixel(32, 470), toolkit.botBorderColor);
    EXPECT_EQ(Pixel(33, 470), 0);
    EXPECT_EQ(Pixel(30, 479), toolkit.botBorderColor);
    // The text sits at (4, 467) in colour 4, on the face colour.
    EXPECT_GT(CountColor(4, 467, 27, 474, 4), 0);
    EXPECT_GT(CountColor(4, 467, 27, 474, toolkit.infoColor), 0);
}

TEST_F(LayoutTest, StatusLineClearsTheLongerMessageBeforeButNotTheCoordinates) {
    StartGraphics(kVga);
    // The coordinates display is drawn at mstatx in white before the messages.
    ReportMousePos(123, 45);
    int coords = CountColor(toolkit.mstatx, toolkit.mstaty, 639, 479, 15);
    ASSERT_GT(coords, 0);
    StatusLine("A much longer message than the next", 1);
    StatusLine("B", 1);
    // The longer earlier message is gone past the short one, and the coordinates' pixel count is
    // unchanged.
    EXPECT_EQ(CountColor(20, toolkit.mstaty, toolkit.mstatx - 1, 479, toolkit.infoColor), 0);
    EXPECT_EQ(CountColor(toolkit.mstatx, toolkit.mstaty, 639, 479, 15), coords);
}

TEST_F(LayoutTest, CoordinatesDisplayShowsAndErases) {
    StartGraphics(kVga);
    ReportMousePos(7, 300);
    // Each coordinate is right-aligned in three characters, so 7 shows as "  7".
    EXPECT_STREQ(toolkit.prevMousePos, "X:  7 Y:300");
    EXPECT_GT(CountColor(toolkit.mstatx, toolkit.mstaty + 4, toolkit.mstatx + 95,
                         toolkit.mstaty + 11, 15),
              0);
    // A negative coordinate only erases the display and keeps the previous text.
    ReportMousePos(-1, -1);
    EXPECT_EQ(CountColor(toolkit.mstatx, toolkit.mstaty + 4, toolkit.mstatx + 95,
                         toolkit.mstaty + 11, 15),
              0);
    EXPECT_STREQ(toolkit.prevMousePos, "X:  7 Y:300");
    ReportMousePos(5, -1);  // a negative coordinate only erases
    EXPECT_EQ(CountColor(toolkit.mstatx, toolkit.mstaty + 4, toolkit.mstatx + 95,
                         toolkit.mstaty + 11, 15),
              0);
}

TEST_F(LayoutTest, BoxOutlineAndFillRestoreTheColour) {
    StartGraphics(kVga);
    setcolor(3);
    // Fill 0 draws only the outline. Fill 1 covers all 11 by 6 = 66 pixels. Neither changes the
    // current colour 3.
    box(100, 100, 110, 105, 12, 0);
    EXPECT_EQ(Pixel(100, 100), 12);
    EXPECT_EQ(Pixel(110, 105), 12);
    EXPECT_EQ(Pixel(105, 102), 0);
    box(200, 100, 210, 105, 12, 1);
    EXPECT_EQ(CountColor(200, 100, 210, 105, 12), 66);
    EXPECT_EQ(getcolor(), 3);
}

TEST_F(LayoutTest, DrawingLeavesThePointerAsTheCallerHadIt) {
    StartGraphics(kVga);
    StartPointer();
    // A hide counter of 0 means the pointer is shown.
    ASSERT_EQ(pc.mouse.hide_counter, 0);
    mline(10, 30, 50, 30);
    StatusLine("x", 1);
    ReportMousePos(1, 1);
    box(10, 40, 20, 50, 1, 0);
    EXPECT_EQ(pc.mouse.hide_counter, 0);
    EXPECT_EQ(Mouseoff(), 0);

    Mhidemouse();
    mline(10, 30, 50, 30);
    StatusLine("x", 1);
    ClearStatusLine();
    ReportMousePos(1, 1);
    box(10, 40, 20, 50, 1, 0);
    // With the pointer already hidden, each drawing call that hides it leaves the counter below
    // zero.
    EXPECT_LT(pc.mouse.hide_counter, 0);  // each hide counts; none is undone
    EXPECT_EQ(Mouseoff(), 1);
}

TEST_F(LayoutTest, PurgeDiscardsEveryPendingPress) {
    StartGraphics(kVga);
    StartPointer();
    PcPressButton(pc, 0);
    PcPressButton(pc, 0);
    PcPressButton(pc, 1);
    MpurgeButtons();
    EXPECT_EQ(ReadMouseButton(), -1);
}

TEST_F(LayoutTest, BeepsAreShortTones) {
    using Tones = std::vector<std::pair<unsigned, uint64_t>>;
    // The tones that sound, when they start, and when all is silent again.
    auto heard = [this] {
        Tones tones;
        for (auto tone : user.tones)
            if (tone.first != 0) tones.push_back(tone);
        tones.push_back({0, user.tones.back().second});
        user.tones.clear();
        return tones;
    };
    AudioSelect();
    // AudioSelect is 640 Hz for 10 ms. AudioError is 640 Hz and then 320 Hz, 10 ms each.
    EXPECT_EQ(heard(), (Tones{{640, 0}, {0, 10}}));
    AudioError();
    EXPECT_EQ(heard(), (Tones{{640, 10}, {320, 20}, {0, 30}}));
    // The speaker is off at the end.
    EXPECT_EQ(pc.tone_hz, 0u);
}

}  // namespace
