// Screen regions, viewports, menu colours, the status line, the coordinates
// display, framed boxes, pointer hiding around drawing, and the two beeps.
#include <cstdio>
#include <cstring>

#include "platform/bgi.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "ui/menu.h"
#include "ui/mouse.h"

int promptColor = 9;
int menuColor = 0;
int topBorderColor = 15;
int botBorderColor = 8;
int infoColor = 7;
int barColor = 9;
int bkColor = 0;
int normalMenu = 1;
int mousehidden = 0;
int mstatx = -1;
int mstaty = -1;
GRAPH_DESCR_TYPE MenuInfo{};
VIEW_COORD_TYPE WorkAreaTop{};
VIEW_COORD_TYPE WorkAreaBot{};
char prevMousePos[80] = "";
VIEW_COORD_TYPE topLeft[kMaxMenuEntries]{};
VIEW_COORD_TYPE botRight[kMaxMenuEntries]{};
void* menuPtrs[kMaxMenuEntries]{};

namespace {

constexpr int kWorkAreaLeft = 4;
constexpr int kWorkAreaTop = 18;
constexpr int kMenuBarBottom = 16;  // top of the work-area frame
constexpr int kCoordsChars = 12;
constexpr unsigned kSelectHz = 640;
constexpr unsigned kErrorLowHz = 320;
constexpr unsigned kBeepMs = 10;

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

void InizMenuDriver(GRAPH_DESCR_TYPE* gPtr) {
    MenuInfo = *gPtr;
    inizMousePos();
    SetViewMenuArea();
    // The frame is always plain; the chosen style applies to everything else.
    int style = normalMenu;
    normalMenu = 0;
    infobox(0, kMenuBarBottom, MenuInfo.Max.x, mstaty - 8, bkColor, topBorderColor, botBorderColor,
            0);
    nosound();
    normalMenu = style;
    WorkAreaTop = {kWorkAreaLeft, kWorkAreaTop};
    WorkAreaBot = {static_cast<int16_t>(MenuInfo.Max.x - 4), static_cast<int16_t>(mstaty - 12)};
}

void inizMousePos() {
    SetViewMenuArea();
    mstatx = MenuInfo.Max.x - kCoordsChars * CharWidth() - 8;
    mstaty = MenuInfo.Max.y - CharHeight() - 8;
    std::snprintf(prevMousePos, sizeof prevMousePos, "X:000 Y:000");
    SetViewDrawingArea();
}

void SetMenuColors(int topedgecolor, int botedgecolor, int facecolor, int textcolor, int prmptcolor,
                   int bcolor, int normal) {
    if (topedgecolor != -1) topBorderColor = topedgecolor;
    if (botedgecolor != -1) botBorderColor = botedgecolor;
    if (facecolor != -1) infoColor = facecolor;
    if (textcolor != -1) menuColor = textcolor;
    if (prmptcolor != -1) promptColor = prmptcolor;
    if (bcolor != -1) barColor = bcolor;
    normalMenu = normal;
    if (normal == 0) menuColor = 15;
}

void SetViewMenuArea() {
    setviewport(0, 0, MenuInfo.Max.x, MenuInfo.Max.y, 1);
}

void SetViewDrawingArea() {
    setviewport(0, 0, MenuInfo.Max.x - 4, mstaty - 12, 1);
}

void SetClippedViewport(int* xoffset, int* yoffset) {
    *xoffset = kWorkAreaLeft;
    *yoffset = kWorkAreaTop;
    setviewport(kWorkAreaLeft, kWorkAreaTop, MenuInfo.Max.x - 4, mstaty - 12, 1);
}

void ClearWorkArea() {
    Mhidemouse();
    int xoffset, yoffset;
    SetClippedViewport(&xoffset, &yoffset);
    clearviewport();
    SetViewDrawingArea();
    Mshowmouse();
}

void StatusLine(const char* msg, int color) {
    ClearStatusLine();
    SavedDrawState saved = EnterStatusDrawing();
    infobox(0, mstaty, textwidth(msg) + 8, MenuInfo.Max.y, infoColor, topBorderColor,
            botBorderColor, 0);
    setcolor(color);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(4, mstaty + 4, msg);
    PlatformReportStatus(color, msg);
    LeaveStatusDrawing(saved);
}

void ClearStatusLine() {
    SavedDrawState saved = EnterStatusDrawing();
    setcolor(bkColor);
    for (int y = mstaty; y <= MenuInfo.Max.y; ++y) line(0, y, mstatx - 1, y);
    LeaveStatusDrawing(saved);
}

void ReportMousePos(int x, int y) {
    SavedDrawState saved = EnterStatusDrawing();
    // Drawing the old text in black takes exactly its pixels off again.
    setcolor(0);
    outtextxy(mstatx, mstaty + 4, prevMousePos);
    if (x >= 0 && y >= 0) {
        std::snprintf(prevMousePos, sizeof prevMousePos, "X:%3d Y:%3d", x, y);
        setcolor(15);
        outtextxy(mstatx, mstaty + 4, prevMousePos);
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
    bool pretty = normalMenu == 1;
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

void Mhidemouse() {
    mousehidden = 1;
    hidemouse();
}

void Mshowmouse() {
    mousehidden = 0;
    showmouse();
}

int Mouseoff() {
    return mousehidden;
}

void MpurgeButtons() {
    bool found;
    do {
        found = false;
        while (mousebuttonpressed(0)) found = true;
        while (mousebuttonpressed(1)) found = true;
    } while (found);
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
