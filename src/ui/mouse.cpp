#include "ui/mouse.h"

#include "platform/bgi.h"
#include "platform/dos.h"
#include "platform/heap.h"

int mouseexists = 0;

namespace mouse_emulation {

int _cx = 0, _cy = 0;
int _cinc = 1;
int _cminx = 0, _cmaxx = 0, _cminy = 0, _cmaxy = 0;
int _lbuttonpress = 0, _rbuttonpress = 0;
int _numlpress = 0, _numrpress = 0;
void* _cursor = nullptr;
void* _undercursor = nullptr;
int _cursoron = 0;

namespace {

// Extended keys arrive as their scan code times 256.
enum {
    KEY_HOME = 0x4700,
    KEY_UP = 0x4800,
    KEY_PGUP = 0x4900,
    KEY_LEFT = 0x4B00,
    KEY_RIGHT = 0x4D00,
    KEY_END = 0x4F00,
    KEY_DOWN = 0x5000,
    KEY_PGDN = 0x5100,
    KEY_INSERT = 0x5200,
    KEY_DELETE = 0x5300,
};

constexpr int kStepGrowth = 6;
constexpr int kCursorEdge = kCursorSize - 1;

// The part of the cursor's square that lies on the screen. Near the right or
// bottom edge the square hangs over it; only the visible part is saved and
// restored, so nothing is read or written off the screen.
struct CursorSquare {
    int left, top, right, bottom;
    bool whole;  // the full 9 by 9 square is on the screen
    bool empty;
};

CursorSquare VisibleSquare() {
    CursorSquare sq{_cx, _cy, _cx + kCursorEdge, _cy + kCursorEdge, true, false};
    if (sq.left < 0) sq.left = 0;
    if (sq.top < 0) sq.top = 0;
    if (sq.right > getmaxx()) sq.right = getmaxx();
    if (sq.bottom > getmaxy()) sq.bottom = getmaxy();
    sq.whole = sq.left == _cx && sq.top == _cy && sq.right == _cx + kCursorEdge &&
               sq.bottom == _cy + kCursorEdge;
    sq.empty = sq.left > sq.right || sq.top > sq.bottom;
    return sq;
}

// The cursor drawn directly, clipped by the full-screen viewport; used where
// its saved image would not fit on the screen.
void PaintCursorClipped() {
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setfillstyle(SOLID_FILL, 0);
    bar(_cx, _cy, _cx + kCursorEdge, _cy + kCursorEdge);
    _drawcursor(_cx, _cy);
}

void ClampLow(int& value, int limit) {
    if (value < limit) value = limit;
}

void ClampHigh(int& value, int limit) {
    if (value > limit) value = limit;
}

void StepX(int delta) {
    _cx += delta;
    if (delta > 0) ClampHigh(_cx, _cmaxx);
    if (delta < 0) ClampLow(_cx, _cminx);
}

void StepY(int delta) {
    _cy += delta;
    if (delta > 0) ClampHigh(_cy, _cmaxy);
    if (delta < 0) ClampLow(_cy, _cminy);
}

bool AsksLeft(int whichbutton) {
    return whichbutton == 0 || whichbutton == 2;
}
bool AsksRight(int whichbutton) {
    return whichbutton == 1 || whichbutton == 2;
}

}  // namespace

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

void _initcursor() {
    farfree(_cursor);
    farfree(_undercursor);
    unsigned size = imagesize(0, 0, kCursorEdge, kCursorEdge);
    _cursor = farmalloc(size);
    _undercursor = farmalloc(size);
    if (_cursor == nullptr || _undercursor == nullptr) {
        farfree(_cursor);
        farfree(_undercursor);
        _cursor = _undercursor = nullptr;
        closegraph();
        con_printf("Not enough memory for program.\n");
        ProgramExit(1);
    }
    // The cursor's picture is made at (0, 0), where it always fits, and the
    // screen there put back afterwards.
    int savedx = _cx, savedy = _cy;
    _cx = _cy = 0;
    getimage(0, 0, kCursorEdge, kCursorEdge, _undercursor);
    PaintCursorClipped();
    getimage(0, 0, kCursorEdge, kCursorEdge, _cursor);
    putimage(0, 0, _undercursor, COPY_PUT);
    _cx = savedx;
    _cy = savedy;
}

void _togglecursor() {
    viewporttype vp;
    getviewsettings(&vp);
    int oldx = getx(), oldy = gety();
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    CursorSquare sq = VisibleSquare();
    if (_cursoron == 1) {
        if (!sq.empty) putimage(sq.left, sq.top, _undercursor, COPY_PUT);
        _cursoron = 0;
    } else {
        if (!sq.empty) {
            getimage(sq.left, sq.top, sq.right, sq.bottom, _undercursor);
            if (sq.whole) {
                putimage(_cx, _cy, _cursor, COPY_PUT);
            } else {
                PaintCursorClipped();
            }
        }
        _cursoron = 1;
    }
    setviewport(vp.left, vp.top, vp.right, vp.bottom, 1);
    moveto(oldx, oldy);
}

int _getkb() {
    int key = con_getch();
    if (key == 0) return con_getch() * 256;
    return key;
}

int _getkbinteraction(int whichbutton) {
    if (!con_kbhit()) return 0;
    int key = _getkb();
    hidemouse();
    int result = 0;
    switch (key) {
        case KEY_RIGHT:
            StepX(_cinc);
            break;
        case KEY_LEFT:
            StepX(-_cinc);
            break;
        case KEY_UP:
            StepY(-_cinc);
            break;
        case KEY_DOWN:
            StepY(_cinc);
            break;
        case KEY_HOME:
            StepY(-_cinc);
            StepX(-_cinc);
            break;
        case KEY_PGUP:
            StepY(-_cinc);
            StepX(_cinc);
            break;
        case KEY_END:
            StepY(_cinc);
            StepX(-_cinc);
            break;
        case KEY_PGDN:
            StepY(_cinc);
            StepX(_cinc);
            break;
        case '+':
            _cinc = _cinc < kMaxStep ? _cinc + kStepGrowth : kMaxStep;
            break;
        case '-':
            _cinc = _cinc > kStepGrowth + 1 ? _cinc - kStepGrowth : 1;
            break;
        case KEY_INSERT:
            _lbuttonpress = !_lbuttonpress;
            if (AsksLeft(whichbutton)) {
                result = -1;
            } else if (_lbuttonpress) {
                ++_numlpress;
            }
            break;
        case KEY_DELETE:
            _rbuttonpress = !_rbuttonpress;
            if (AsksRight(whichbutton)) {
                result = -1;
            } else if (_rbuttonpress) {
                ++_numrpress;
            }
            break;
        default:
            result = key;
            break;
    }
    showmouse();
    return result;
}

int _simulatedbuttonpressed(int whichbutton) {
    if (AsksLeft(whichbutton) && _numlpress > 0) {
        --_numlpress;
        return 1;
    }
    if (AsksRight(whichbutton) && _numrpress > 0) {
        --_numrpress;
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

int resetmouse() {
    int ax = MOUSE_RESET, bx = 0, cx = 0, dx = 0;
    mouse(&ax, &bx, &cx, &dx);
    return ax;
}

int initmouse() {
    mouseexists = 1;
    if (resetmouse()) {
        movemouse(0, 0);
        showmouse();
        return 1;
    }
    mouseexists = 0;
    _cx = _cy = 0;
    _cinc = 1;
    _cminx = 0;
    _cmaxx = getmaxx() - 1;
    _cminy = 0;
    _cmaxy = getmaxy() - 1;
    _lbuttonpress = _rbuttonpress = 0;
    _numlpress = _numrpress = 0;
    _initcursor();
    _cursoron = 0;
    showmouse();
    return 0;
}

void movemouse(int x, int y) {
    if (mouseexists) {
        int bx = 0, cx = x, dx = y;
        CallDriver(MOUSE_SET_POSITION, &bx, &cx, &dx);
        return;
    }
    hidemouse();
    _cx = x;
    _cy = y;
    showmouse();
}

void hidemouse() {
    if (mouseexists) {
        int bx = 0, cx = 0, dx = 0;
        CallDriver(MOUSE_HIDE, &bx, &cx, &dx);
        return;
    }
    _togglecursor();
}

void showmouse() {
    if (mouseexists) {
        int bx = 0, cx = 0, dx = 0;
        CallDriver(MOUSE_SHOW, &bx, &cx, &dx);
        return;
    }
    _togglecursor();
}

void getmousecoords(int* x, int* y) {
    if (mouseexists) {
        int bx = 0, cx = 0, dx = 0;
        CallDriver(MOUSE_POSITION, &bx, &cx, &dx);
        *x = cx;
        *y = dx;
        return;
    }
    *x = _cx;
    *y = _cy;
}

int mousebuttonpressed(int whichbutton) {
    if (mouseexists) return testbutton(MOUSE_PRESS_DATA, whichbutton);
    return _simulatedbuttonpressed(whichbutton);
}

int testbutton(int testtype, int whichbutton) {
    if (whichbutton == 0 || whichbutton == 2) {
        int bx = 0, cx = 0, dx = 0;
        CallDriver(testtype, &bx, &cx, &dx);
        if (bx != 0) return 1;
    }
    if (whichbutton == 1 || whichbutton == 2) {
        int bx = 1, cx = 0, dx = 0;
        CallDriver(testtype, &bx, &cx, &dx);
        if (bx != 0) return 1;
    }
    return 0;
}

void pollmouse() {
    constexpr int kNoButton = -1;
    if (!mouseexists) _getkbinteraction(kNoButton);
}

int mouseinbox(int left, int top, int right, int bottom, int x, int y) {
    return left <= x && x <= right && top <= y && y <= bottom;
}
