// SPDX-License-Identifier: GPL-2.0-or-later
// The pointer: the mouse driver's services, or, when no driver answers, a
// keyboard-driven pointer with a soft cursor drawn by the program.
#pragma once

// Button numbers.
enum { NO_BUTTON = -1, LEFT_BUTTON = 0, RIGHT_BUTTON = 1, EITHER_BUTTON = 2 };

// Mouse driver services (AX values).
enum {
    MOUSE_RESET = 0,
    MOUSE_SHOW = 1,
    MOUSE_HIDE = 2,
    MOUSE_POSITION = 3,
    MOUSE_SET_POSITION = 4,
    MOUSE_PRESS_DATA = 5,
};

// The pointer's record: whether a driver answers and, when none does, the
// keyboard-driven pointer's position, steps, limits, buttons and soft cursor.
struct POINTER_STATE_TYPE {
    int mouseexists = 0;   // 1 driver, 0 keyboard emulation
    int _cx = 0, _cy = 0;  // position, also the soft cursor's top-left corner
    int _cinc = 1;         // step per key press
    int _cminx = 0, _cmaxx = 0, _cminy = 0, _cmaxy = 0;
    int _lbuttonpress = 0, _rbuttonpress = 0;  // 1 = down
    int _numlpress = 0, _numrpress = 0;        // presses not yet reported
    void* _cursor = nullptr;                   // the soft cursor's picture
    void* _undercursor = nullptr;              // the screen beneath it
    int _cursoron = 0;
};
extern POINTER_STATE_TYPE pointer;

// Releases the soft cursor's images and puts the record back to its start.
void ResetPointer();

// Returns 1 with a driver, 0 when the keyboard emulation took over.
int initmouse();
int resetmouse();
void movemouse(int x, int y);
// With the emulation both toggle the soft cursor: callers alternate them.
void hidemouse();
void showmouse();
void getmousecoords(int* x, int* y);
// 1 when the button (0 left, 1 right, 2 either) was pressed since the last query.
int mousebuttonpressed(int whichbutton);
int testbutton(int testtype, int whichbutton);
int mouseinbox(int left, int top, int right, int bottom, int x, int y);
// Gives the keyboard-driven pointer a turn without asking about any button: a
// waiting key moves it, and an Insert or Delete that puts a button down is kept
// for the next query of that button. With a driver, which moves the pointer by
// itself, nothing happens.
void pollmouse();
// Loads AX..DX from the four integers, runs the driver service, stores them back.
void mouse(int* m1, int* m2, int* m3, int* m4);

// The keyboard-driven pointer's steps, open for tests.
namespace mouse_emulation {
constexpr int kCursorSize = 9;  // the soft cursor's square, 9 by 9 pixels
constexpr int kMaxStep = 32;

void _initcursor();
void _drawcursor(int x, int y);
void _togglecursor();
int _getkb();
// 0 nothing/moved, negative when the asked button was pressed, else the key.
int _getkbinteraction(int whichbutton);
int _simulatedbuttonpressed(int whichbutton);
}  // namespace mouse_emulation
