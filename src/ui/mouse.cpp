// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/mouse.h"

#include "platform/bgi.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/scan_codes.h"

POINTER_STATE_TYPE pointer;

// The images are freed first because assigning a fresh record would drop the pointers to them.
void ResetPointer() {
    farfree(pointer._cursor);
    farfree(pointer._undercursor);
    pointer = POINTER_STATE_TYPE{};
}

namespace mouse_emulation {

namespace {

// Extended keys arrive as their scan code times 256.
constexpr int ExtendedKey(uint8_t scan_code) {
    // This matches _getkb, which returns an extended key's scan code times 256; scan code 1, for
    // example, gives 256.
    return scan_code << 8;
}
enum {
    KEY_HOME = ExtendedKey(kScanHome),
    KEY_UP = ExtendedKey(kScanUp),
    KEY_PGUP = ExtendedKey(kScanPgUp),
    KEY_LEFT = ExtendedKey(kScanLeft),
    KEY_RIGHT = ExtendedKey(kScanRight),
    KEY_END = ExtendedKey(kScanEnd),
    KEY_DOWN = ExtendedKey(kScanDown),
    KEY_PGDN = ExtendedKey(kScanPgDn),
    KEY_INSERT = ExtendedKey(kScanInsert),
    KEY_DELETE = ExtendedKey(kScanDelete),
};

constexpr int kStepGrowth = 6;
// The square covers _cx to _cx + 8 inclusive, which is 9 pixels.
constexpr int kCursorEdge = kCursorSize - 1;

// The part of the cursor's square that lies on the screen. Near the right or
// bottom edge the square hangs over it; only the visible part is saved and
// restored, so nothing is read or written off the screen.
struct CursorSquare {
    int left, top, right, bottom;
    bool whole;  // the full 9 by 9 square is on the screen
    bool empty;
};

// With _cx at getmaxx() - 3, right is clipped to getmaxx(), leaving 4 columns, and whole is false.
// A corner past the screen's edge makes the square empty.
CursorSquare VisibleSquare() {
    CursorSquare sq{pointer._cx, pointer._cy, pointer._cx + kCursorEdge, pointer._cy + kCursorEdge,
                    true,        false};
    if (sq.left < 0) sq.left = 0;
    if (sq.top < 0) sq.top = 0;
    if (sq.right > getmaxx()) sq.right = getmaxx();
    if (sq.bottom > getmaxy()) sq.bottom = getmaxy();
    sq.whole = sq.left == pointer._cx && sq.top == pointer._cy &&
               sq.right == pointer._cx + kCursorEdge && sq.bottom == pointer._cy + kCursorEdge;
    sq.empty = sq.left > sq.right || sq.top > sq.bottom;
    return sq;
}

// The cursor drawn directly, clipped by the full-screen viewport; used where
// its saved image would not fit on the screen.
void PaintCursorClipped() {
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setfillstyle(SOLID_FILL, 0);
    // The square is first cleared to colour 0 so the arrow sits on a plain ground; clipping comes
    // from the full-screen viewport that _togglecursor sets.
    bar(pointer._cx, pointer._cy, pointer._cx + kCursorEdge, pointer._cy + kCursorEdge);
    _drawcursor(pointer._cx, pointer._cy);
}

void ClampLow(int& value, int limit) {
    if (value < limit) value = limit;
}

void ClampHigh(int& value, int limit) {
    if (value > limit) value = limit;
}

// Only the limit in the direction of travel is applied: with _cx 630, _cmaxx 638 and a step of 16,
// _cx becomes 638.
void StepX(int delta) {
    pointer._cx += delta;
    if (delta > 0) ClampHigh(pointer._cx, pointer._cmaxx);
    if (delta < 0) ClampLow(pointer._cx, pointer._cminx);
}

void StepY(int delta) {
    pointer._cy += delta;
    if (delta > 0) ClampHigh(pointer._cy, pointer._cmaxy);
    if (delta < 0) ClampLow(pointer._cy, pointer._cminy);
}

bool AsksLeft(int whichbutton) {
    return whichbutton == LEFT_BUTTON || whichbutton == EITHER_BUTTON;
}
bool AsksRight(int whichbutton) {
    return whichbutton == RIGHT_BUTTON || whichbutton == EITHER_BUTTON;
}

}  // namespace

// Draws in the highest colour and keeps every stroke within x+1..x+7, inside the 9-by-9 square;
// the caller's colour is put back afterwards.
void _drawcursor(int x, int y) {
    int oldcolor = getcolor();
    setcolor(getmaxcolor());
    line(x + 1, y + 1, x + 7, y + 7);
    line(x + 2, y + 1, x + 7, y + 6);
    line(x + 1, y + 2, x + 6, y + 7);
    line(x + 2, y + 1, x + 2, y + 5);
    line(x + 1, y + 1, x + 1, y + 5);
    line(x + 1, y + 1, x + 5, y + 1);
    line(x + 1, y + 2, x + 5, y + 2);
    setcolor(oldcolor);
}

// Any earlier images are freed first, so a second call does not leak them. Both buffers have the
// size of a whole square, which also covers any clipped part of it.
void _initcursor() {
    farfree(pointer._cursor);
    farfree(pointer._undercursor);
    unsigned size = imagesize(0, 0, kCursorEdge, kCursorEdge);
    pointer._cursor = farmalloc(size);
    pointer._undercursor = farmalloc(size);
    if (pointer._cursor == nullptr || pointer._undercursor == nullptr) {
        farfree(pointer._cursor);
        farfree(pointer._undercursor);
        pointer._cursor = pointer._undercursor = nullptr;
        closegraph();
        con_printf("Not enough memory for program.\n");
        ProgramExit(1);
    }
    // The cursor's picture is made at (0, 0), where it always fits, and the
    // screen there put back afterwards.
    int savedx = pointer._cx, savedy = pointer._cy;
    // PaintCursorClipped draws at the pointer's position, so that position is moved to (0, 0) for
    // the capture.
    pointer._cx = pointer._cy = 0;
    getimage(0, 0, kCursorEdge, kCursorEdge, pointer._undercursor);
    PaintCursorClipped();
    getimage(0, 0, kCursorEdge, kCursorEdge, pointer._cursor);
    putimage(0, 0, pointer._undercursor, COPY_PUT);
    pointer._cx = savedx;
    pointer._cy = savedy;
}

void _togglecursor() {
    viewporttype vp;
    getviewsettings(&vp);
    int oldx = getx(), oldy = gety();
    // A full-screen viewport makes the pointer's coordinates absolute and clips the drawing to the
    // screen; the caller's viewport and pen are restored at the end.
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    CursorSquare sq = VisibleSquare();
    // Hiding puts back the saved piece at the corner computed from the current position, so the
    // position must not change while the cursor is shown: movemouse and _getkbinteraction hide it
    // before moving it.
    if (pointer._cursoron == 1) {
        if (!sq.empty) putimage(sq.left, sq.top, pointer._undercursor, COPY_PUT);
        pointer._cursoron = 0;
    } else {
        if (!sq.empty) {
            getimage(sq.left, sq.top, sq.right, sq.bottom, pointer._undercursor);
            if (sq.whole) {
                putimage(pointer._cx, pointer._cy, pointer._cursor, COPY_PUT);
            } else {
                PaintCursorClipped();
            }
        }
        pointer._cursoron = 1;
    }
    setviewport(vp.left, vp.top, vp.right, vp.bottom, 1);
    moveto(oldx, oldy);
}

int _getkb() {
    int key = con_getch();
    // A 0 byte starts an extended key; its second code times 256 keeps it apart from every ASCII
    // key.
    if (key == 0) return con_getch() * 256;
    return key;
}

int _getkbinteraction(int whichbutton) {
    // Returns at once when no key is waiting, so callers can poll without blocking.
    if (!con_kbhit()) return 0;
    int key = _getkb();
    // Only a cursor on the screen is taken off and put back around the move;
    // toggling one that is off would draw it at the old place and put the
    // screen from there at the new one.
    const bool shown = pointer._cursoron == 1;
    if (shown) hidemouse();
    int result = 0;
    switch (key) {
        case KEY_RIGHT:
            StepX(pointer._cinc);
            break;
        case KEY_LEFT:
            StepX(-pointer._cinc);
            break;
        case KEY_UP:
            StepY(-pointer._cinc);
            break;
        case KEY_DOWN:
            StepY(pointer._cinc);
            break;
        case KEY_HOME:
            StepY(-pointer._cinc);
            StepX(-pointer._cinc);
            break;
        case KEY_PGUP:
            StepY(-pointer._cinc);
            StepX(pointer._cinc);
            break;
        case KEY_END:
            StepY(pointer._cinc);
            StepX(-pointer._cinc);
            break;
        case KEY_PGDN:
            StepY(pointer._cinc);
            StepX(pointer._cinc);
            break;
        case '+':
            pointer._cinc = pointer._cinc < kMaxStep ? pointer._cinc + kStepGrowth : kMaxStep;
            break;
        case '-':
            // Stepping down: 13 becomes 7, and 7 becomes 1.
            pointer._cinc = pointer._cinc > kStepGrowth + 1 ? pointer._cinc - kStepGrowth : 1;
            break;
        // Each Insert toggles the emulated button. A query about left counts every toggle as a
        // press; other queries count only a toggle that puts it down, kept for a later left query.
        case KEY_INSERT:
            pointer._lbuttonpress = !pointer._lbuttonpress;
            if (AsksLeft(whichbutton)) {
                result = -1;
            } else if (pointer._lbuttonpress) {
                ++pointer._numlpress;
            }
            break;
        case KEY_DELETE:
            pointer._rbuttonpress = !pointer._rbuttonpress;
            if (AsksRight(whichbutton)) {
                result = -1;
            } else if (pointer._rbuttonpress) {
                ++pointer._numrpress;
            }
            break;
        default:
            // Any other key goes back to the caller; _simulatedbuttonpressed looks only at
            // negative results, so there the key is dropped.
            result = key;
            break;
    }
    if (shown) showmouse();
    return result;
}

// Uses up one stored press per call, left before right, and only then reads a single key.
int _simulatedbuttonpressed(int whichbutton) {
    if (AsksLeft(whichbutton) && pointer._numlpress > 0) {
        --pointer._numlpress;
        return 1;
    }
    if (AsksRight(whichbutton) && pointer._numrpress > 0) {
        --pointer._numrpress;
        return 1;
    }
    if (_getkbinteraction(whichbutton) < 0) return 1;
    return 0;
}

}  // namespace mouse_emulation

using namespace mouse_emulation;

void mouse(int* m1, int* m2, int* m3, int* m4) {
    int33(m1, m2, m3, m4);
}

namespace {

void CallDriver(int service, int* bx, int* cx, int* dx) {
    int ax = service;
    mouse(&ax, bx, cx, dx);
}

}  // namespace

// Returns AX after the reset service; the driver sets it nonzero when installed, and initmouse
// treats any nonzero value as a driver.
int resetmouse() {
    int ax = MOUSE_RESET, bx = 0, cx = 0, dx = 0;
    mouse(&ax, &bx, &cx, &dx);
    return ax;
}

int initmouse() {
    // Set before the reset so that movemouse and showmouse go to the driver; cleared again when
    // none answers.
    pointer.mouseexists = 1;
    if (resetmouse()) {
        movemouse(0, 0);
        showmouse();
        return 1;
    }
    pointer.mouseexists = 0;
    pointer._cx = pointer._cy = 0;
    pointer._cinc = 1;
    pointer._cminx = 0;
    pointer._cmaxx = getmaxx() - 1;
    pointer._cminy = 0;
    pointer._cmaxy = getmaxy() - 1;
    pointer._lbuttonpress = pointer._rbuttonpress = 0;
    pointer._numlpress = pointer._numrpress = 0;
    _initcursor();
    // The cursor is marked off so that the toggle in showmouse draws it.
    pointer._cursoron = 0;
    showmouse();
    return 0;
}

void movemouse(int x, int y) {
    if (pointer.mouseexists) {
        int bx = 0, cx = x, dx = y;
        CallDriver(MOUSE_SET_POSITION, &bx, &cx, &dx);
        return;
    }
    // The cursor is hidden at the old place and shown at the new one, so the saved background
    // always matches where it is drawn.
    hidemouse();
    pointer._cx = x;
    pointer._cy = y;
    showmouse();
}

void hidemouse() {
    if (pointer.mouseexists) {
        int bx = 0, cx = 0, dx = 0;
        CallDriver(MOUSE_HIDE, &bx, &cx, &dx);
        return;
    }
    _togglecursor();
}

void showmouse() {
    if (pointer.mouseexists) {
        int bx = 0, cx = 0, dx = 0;
        CallDriver(MOUSE_SHOW, &bx, &cx, &dx);
        return;
    }
    _togglecursor();
}

void getmousecoords(int* x, int* y) {
    if (pointer.mouseexists) {
        int bx = 0, cx = 0, dx = 0;
        CallDriver(MOUSE_POSITION, &bx, &cx, &dx);
        *x = cx;
        *y = dx;
        return;
    }
    *x = pointer._cx;
    *y = pointer._cy;
}

int mousebuttonpressed(int whichbutton) {
    if (pointer.mouseexists) return testbutton(MOUSE_PRESS_DATA, whichbutton);
    return _simulatedbuttonpressed(whichbutton);
}

// BX selects the button (0 left, 1 right), and a nonzero BX in the reply means that button was
// pressed. EITHER asks about left first, then right.
int testbutton(int testtype, int whichbutton) {
    if (AsksLeft(whichbutton)) {
        int bx = 0, cx = 0, dx = 0;
        CallDriver(testtype, &bx, &cx, &dx);
        if (bx != 0) return 1;
    }
    if (AsksRight(whichbutton)) {
        int bx = RIGHT_BUTTON, cx = 0, dx = 0;
        CallDriver(testtype, &bx, &cx, &dx);
        if (bx != 0) return 1;
    }
    return 0;
}

void pollmouse() {
    constexpr int kNoButton = -1;
    // -1 matches neither AsksLeft nor AsksRight, so an Insert or Delete goes to the stored-press
    // counters instead of answering a query.
    if (!pointer.mouseexists) _getkbinteraction(kNoButton);
}

// Edges count as inside: for left 19 and right 60, x 60 is in and x 61 is out.
int mouseinbox(int left, int top, int right, int bottom, int x, int y) {
    return left <= x && x <= right && top <= y && y <= bottom;
}
