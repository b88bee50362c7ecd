// SPDX-License-Identifier: GPL-2.0-or-later
// Screen regions, viewports, menu colours, the status line, the coordinates
// display, framed boxes, pointer hiding around drawing, and the two beeps.
#include <cstdio>
#include <cstring>

#include "platform/bgi.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "ui/menu.h"
#include "ui/mouse.h"

TOOLKIT_STATE_TYPE toolkit;

namespace {

// The work area: inside its frame, which runs from just below the menu bar to
// just above the status line, 4 pixels in from the sides.
constexpr VIEW_COORD_TYPE kWorkAreaTopLeft = {4, 18};
constexpr int kMenuBarBottom = 16;  // top of the work-area frame
constexpr int kFrameToStatusLine = 8;
constexpr int kWorkAreaToStatusLine = 12;
constexpr int kWorkAreaRightMargin = 4;

VIEW_COORD_TYPE WorkAreaBottomRight() {
    return {static_cast<int16_t>(toolkit.MenuInfo.Max.x - kWorkAreaRightMargin),
            static_cast<int16_t>(toolkit.mstaty - kWorkAreaToStatusLine)};
}
constexpr int kCoordsChars = 12;
constexpr unsigned kSelectHz = 640;
constexpr unsigned kErrorLowHz = 320;
constexpr unsigned kBeepMs = 10;
constexpr unsigned kMessagePauseMs = 400;

int CharWidth() {
    return textwidth("W");
}
int CharHeight() {
    return textheight("W");
}

// The state that the status-line operations put back when they are done.
struct SavedDrawState {
    int color;
    int wasHidden;
};

SavedDrawState EnterStatusDrawing() {
    SetViewMenuArea();
    SavedDrawState saved{getcolor(), Mouseoff()};
    Mhidemouse();
    return saved;
}

void LeaveStatusDrawing(const SavedDrawState& saved) {
    if (!saved.wasHidden) Mshowmouse();
    setcolor(saved.color);
    SetViewDrawingArea();
}

// The fast style clears the box through a viewport. A viewport that leaves the
// screen would be refused and the clear would wipe whatever viewport is in
// force, so the box is cut to the screen first.
void ClearBoxFace(int x1, int y1, int x2, int y2) {
    viewporttype vp;
    getviewsettings(&vp);
    int left = vp.left + x1, top = vp.top + y1;
    int right = vp.left + x2, bottom = vp.top + y2;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > getmaxx()) right = getmaxx();
    if (bottom > getmaxy()) bottom = getmaxy();
    if (left > right || top > bottom) return;
    setviewport(left, top, right, bottom, 0);
    clearviewport();
    setviewport(vp.left, vp.top, vp.right, vp.bottom, vp.clip);
}

}  // namespace

void ResetToolkit() {
    for (void*& saved : toolkit.menuPtrs) farfree(saved);
    toolkit = TOOLKIT_STATE_TYPE{};
}

void SetWorkAreaRedraw(void (*redraw)(int color)) {
    toolkit.redrawWorkArea = redraw;
}

void RedrawWorkArea(int color) {
    if (toolkit.redrawWorkArea != nullptr) {
        toolkit.redrawWorkArea(color);
    } else {
        ClearWorkArea();
    }
}

void InizMenuDriver(GRAPH_DESCR_TYPE* gPtr) {
    toolkit.MenuInfo = *gPtr;
    inizMousePos();
    SetViewMenuArea();
    // The frame is always plain; the chosen style applies to everything else.
    int style = toolkit.normalMenu;
    toolkit.normalMenu = 0;
    infobox(0, kMenuBarBottom, toolkit.MenuInfo.Max.x, toolkit.mstaty - kFrameToStatusLine,
            toolkit.bkColor, toolkit.topBorderColor, toolkit.botBorderColor, 0);
    nosound();
    toolkit.normalMenu = style;
    toolkit.WorkAreaTop = kWorkAreaTopLeft;
    toolkit.WorkAreaBot = WorkAreaBottomRight();
}

void inizMousePos() {
    SetViewMenuArea();
    toolkit.mstatx = toolkit.MenuInfo.Max.x - kCoordsChars * CharWidth() - 8;
    toolkit.mstaty = toolkit.MenuInfo.Max.y - CharHeight() - 8;
    std::snprintf(toolkit.prevMousePos, sizeof toolkit.prevMousePos, "X:000 Y:000");
    SetViewDrawingArea();
}

void SetMenuColors(int topedgecolor, int botedgecolor, int facecolor, int textcolor, int prmptcolor,
                   int bcolor, int normal) {
    if (topedgecolor != -1) toolkit.topBorderColor = topedgecolor;
    if (botedgecolor != -1) toolkit.botBorderColor = botedgecolor;
    if (facecolor != -1) toolkit.infoColor = facecolor;
    if (textcolor != -1) toolkit.menuColor = textcolor;
    if (prmptcolor != -1) toolkit.promptColor = prmptcolor;
    if (bcolor != -1) toolkit.barColor = bcolor;
    toolkit.normalMenu = normal;
    if (normal == 0) toolkit.menuColor = 15;
}

void SetViewMenuArea() {
    setviewport(0, 0, toolkit.MenuInfo.Max.x, toolkit.MenuInfo.Max.y, 1);
}

void SetViewDrawingArea() {
    const VIEW_COORD_TYPE corner = WorkAreaBottomRight();
    setviewport(0, 0, corner.x, corner.y, 1);
}

void SetClippedViewport(int* xoffset, int* yoffset) {
    *xoffset = kWorkAreaTopLeft.x;
    *yoffset = kWorkAreaTopLeft.y;
    const VIEW_COORD_TYPE corner = WorkAreaBottomRight();
    setviewport(kWorkAreaTopLeft.x, kWorkAreaTopLeft.y, corner.x, corner.y, 1);
}

void ClearWorkArea() {
    Mhidemouse();
    int xoffset, yoffset;
    SetClippedViewport(&xoffset, &yoffset);
    clearviewport();
    SetViewDrawingArea();
    Mshowmouse();
}

int StatusFaceColor() {
    // The plain style clears the face to the background instead of filling it.
    return toolkit.normalMenu == 1 ? toolkit.infoColor : getbkcolor();
}

void StatusLine(const char* msg, int color) {
    ClearStatusLine();
    SavedDrawState saved = EnterStatusDrawing();
    infobox(0, toolkit.mstaty, textwidth(msg) + 8, toolkit.MenuInfo.Max.y, toolkit.infoColor,
            toolkit.topBorderColor, toolkit.botBorderColor, 0);
    setcolor(color);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(4, toolkit.mstaty + 4, msg);
    PlatformReportStatus(color, msg);
    LeaveStatusDrawing(saved);
}

void ClearStatusLine() {
    SavedDrawState saved = EnterStatusDrawing();
    setcolor(toolkit.bkColor);
    for (int y = toolkit.mstaty; y <= toolkit.MenuInfo.Max.y; ++y)
        line(0, y, toolkit.mstatx - 1, y);
    LeaveStatusDrawing(saved);
}

void ReportMousePos(int x, int y) {
    SavedDrawState saved = EnterStatusDrawing();
    // Drawing the old text in black takes exactly its pixels off again.
    setcolor(0);
    outtextxy(toolkit.mstatx, toolkit.mstaty + 4, toolkit.prevMousePos);
    if (x >= 0 && y >= 0) {
        std::snprintf(toolkit.prevMousePos, sizeof toolkit.prevMousePos, "X:%3d Y:%3d", x, y);
        setcolor(15);
        outtextxy(toolkit.mstatx, toolkit.mstaty + 4, toolkit.prevMousePos);
    }
    LeaveStatusDrawing(saved);
}

void box(int tx, int ty, int bx, int by, int color, int fill) {
    int wasHidden = Mouseoff();
    if (!wasHidden) Mhidemouse();
    int oldcolor = getcolor();
    setcolor(color);
    if (fill == 1) {
        for (int y = ty; y <= by; ++y) line(tx, y, bx, y);
    } else {
        moveto(tx, ty);
        lineto(bx, ty);
        lineto(bx, by);
        lineto(tx, by);
        lineto(tx, ty);
    }
    setcolor(oldcolor);
    if (!wasHidden) Mshowmouse();
}

void* infobox(int x1, int y1, int x2, int y2, int color, int tl_edge, int rb_edge, int bk_save) {
    void* background = nullptr;
    if (bk_save == 1) {
        background = farmalloc(imagesize(x1, y1, x2, y2));
        if (background != nullptr) getimage(x1, y1, x2, y2, background);
    }
    bool pretty = toolkit.normalMenu == 1;
    if (pretty) {
        if (x2 - x1 > 4 && y2 - y1 > 4) {
            setcolor(color);
            for (int y = y1 + 2; y <= y2 - 2; ++y) line(x1 + 2, y, x2 - 2, y);
        }
    } else {
        ClearBoxFace(x1, y1, x2, y2);
    }
    setcolor(tl_edge);
    line(x1, y1, x1, y2);
    line(x1, y1, x2, y1);
    if (pretty) {
        line(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
        line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
    }
    setcolor(rb_edge);
    line(x2, y1, x2, y2);
    line(x1, y2, x2, y2);
    if (pretty) {
        line(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
        line(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
    }
    return background;
}

void mline(int x1, int y1, int x2, int y2) {
    int wasHidden = Mouseoff();
    Mhidemouse();
    line(x1, y1, x2, y2);
    if (!wasHidden) Mshowmouse();
}

// The keyboard pointer's hide and show both toggle its cursor, so the toolkit
// asks for them only when they change something: a menu that shows the
// pointer on every pass would otherwise take the cursor off and on in turn,
// and a move made while it was off leaves copies of it on the screen.
void Mhidemouse() {
    toolkit.mousehidden = 1;
    if (pointer.mouseexists || pointer._cursoron) hidemouse();
}

void Mshowmouse() {
    toolkit.mousehidden = 0;
    if (pointer.mouseexists || !pointer._cursoron) showmouse();
}

int Mouseoff() {
    return toolkit.mousehidden;
}

void MpurgeButtons() {
    bool found;
    do {
        found = false;
        while (mousebuttonpressed(LEFT_BUTTON)) found = true;
        while (mousebuttonpressed(RIGHT_BUTTON)) found = true;
    } while (found);
}

bool DropWaitingKeys() {
    constexpr int kEscape = 27;
    if (!pointer.mouseexists) return false;
    bool escape = false;
    while (con_kbhit()) {
        const int key = con_getch();
        if (key == 0) {
            con_getch();  // the scan code of an extended key
        } else if (key == kEscape) {
            escape = true;
        }
    }
    return escape;
}

void MessagePause() {
    delay(kMessagePauseMs);
    MpurgeButtons();
    DropWaitingKeys();
}

void AudioSelect() {
    sound(kSelectHz);
    delay(kBeepMs);
    nosound();
}

void AudioError() {
    sound(kSelectHz);
    delay(kBeepMs);
    sound(kErrorLowHz);
    delay(kBeepMs);
    nosound();
}
