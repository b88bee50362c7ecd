// SPDX-License-Identifier: GPL-2.0-or-later
// Point input in the work area with an optional rubber band, button polling,
// and typed answers on the status line.
#include <cstring>

#include "base/draw_helpers.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_BACKSPACE = 8;
constexpr int kMaxStatusText = 120;

// Polls until the pointer is inside the work area, so every point returned lies within it.
void ReadPointerInWorkArea(int* x, int* y) {
    do {
        getmousecoords(x, y);
    } while (!mouseinbox(toolkit.WorkAreaTop.x, toolkit.WorkAreaTop.y, toolkit.WorkAreaBot.x,
                         toolkit.WorkAreaBot.y, *x, *y));
}

int ReadWaitingKey() {
    if (!con_kbhit()) return 0;
    // Masked to 7 bits; 0 means no key is waiting and matches neither Enter nor Escape.
    return con_getch() & 0x7F;
}

void DrawChar(int x, int y, char c, int color) {
    char text[2] = {c, '\0'};
    setcolor(color);
    outtextxy(x, y, text);
}

}  // namespace

// With a previous point, a line is rubber-banded from it in XOR: each move redraws the old line to
// remove it and then draws the new one; Enter or the left button leaves the last line drawn, and
// Escape or the right button takes it off.
void GetPoint(const VIEW_COORD_TYPE* prevPt, VIEW_COORD_TYPE* newPt, int* button, int showcoords) {
    bool band = prevPt != nullptr;
    VIEW_COORD_TYPE anchor = band ? *prevPt : VIEW_COORD_TYPE{0, 0};
    int lastx, lasty;
    getmousecoords(&lastx, &lasty);
    Lsetwritemode(1);
    if (band) mline(anchor.x, anchor.y, lastx, lasty);
    // Shown once at the start for any non-zero showcoords; later moves update it only when
    // showcoords is 1.
    if (showcoords != 0) ReportMousePos(lastx, lasty);
    // A press still waiting from before would otherwise end the wait at once.
    MpurgeButtons();
    for (;;) {
        int x, y;
        ReadPointerInWorkArea(&x, &y);
        bool moved = x != lastx || y != lasty;
        Lsetwritemode(1);
        if (moved && band) {
            mline(anchor.x, anchor.y, lastx, lasty);
            mline(anchor.x, anchor.y, x, y);
        }
        lastx = x;
        lasty = y;
        if (moved && showcoords == 1) ReportMousePos(lastx, lasty);
        bool left = mousebuttonpressed(LEFT_BUTTON);
        int key = ReadWaitingKey();
        if (left || key == KEY_ENTER) {
            *button = LEFT_BUTTON;
            break;
        }
        if (mousebuttonpressed(RIGHT_BUTTON) || key == KEY_ESCAPE) {
            *button = RIGHT_BUTTON;
            if (band) mline(anchor.x, anchor.y, lastx, lasty);
            break;
        }
    }
    *newPt = {static_cast<int16_t>(lastx), static_cast<int16_t>(lasty)};
    // Copy mode restored for later drawing.
    Lsetwritemode(0);
}

int ReadMouseButton() {
    // Left is tested first, so pressing both buttons reports left.
    if (mousebuttonpressed(LEFT_BUTTON)) return LEFT_BUTTON;
    if (mousebuttonpressed(RIGHT_BUTTON)) return RIGHT_BUTTON;
    return NO_BUTTON;
}

void StatusLineGet(const char* msg, char* outstr, int fcolor, [[maybe_unused]] int bcolor,
                   int inputlen) {
    // Erasing must use the colour the box's face really shows. Callers pass
    // the drawing state's menu background, which on a two-colour screen is
    // not the face's colour: drawn in it, erased cursors and characters would
    // stay on the line.
    const int erase = StatusFaceColor();
    // The prompt plus inputlen blanks, capped at kMaxStatusText characters, so the status box is
    // drawn wide enough for the answer.
    char work[kMaxStatusText + 1];
    int promptLen = static_cast<int>(std::strlen(msg));
    int used = promptLen < kMaxStatusText ? promptLen : kMaxStatusText;
    std::memcpy(work, msg, used);
    for (int i = 0; i < inputlen && used < kMaxStatusText; ++i) work[used++] = ' ';
    work[used] = '\0';
    StatusLine(work, fcolor);

    SetViewMenuArea();
    Mhidemouse();
    int W = textwidth("W");
    // Typing starts one character cell past the full prompt length, with characters in the width
    // of W.
    int x = 4 + promptLen * W, y = toolkit.mstaty + 4;
    int typed = 0;
    int oldcolor = getcolor();
    settextjustify(LEFT_TEXT, TOP_TEXT);
    DrawChar(x, y, '_', fcolor);
    int key = 0;
    // Ends on Enter or once inputlen characters are typed; outstr must hold inputlen + 1 bytes.
    while (key != KEY_ENTER && typed < inputlen) {
        key = con_getch();
        if (key == 0) {
            con_getch();  // extended keys have no place in a typed answer
        } else if (key >= ' ' && key <= 'z') {
            // The cursor under the old cell is erased, the character drawn, and the cursor moved
            // one cell right.
            DrawChar(x, y, '_', erase);
            DrawChar(x, y, static_cast<char>(key), fcolor);
            outstr[typed++] = static_cast<char>(key);
            x += W;
            DrawChar(x, y, '_', fcolor);
        } else if (key == KEY_BACKSPACE) {
            if (typed > 0) {
                DrawChar(x, y, '_', erase);
                --typed;
                x -= W;
                // The removed character is drawn over in the face colour, and the cursor goes back
                // into its cell.
                DrawChar(x, y, outstr[typed], erase);
                DrawChar(x, y, '_', fcolor);
            } else {
                con_bell();
            }
        }
    }
    // Terminated at the typed length; Enter itself is never stored.
    outstr[typed] = '\0';
    setcolor(oldcolor);
    Mshowmouse();
    SetViewDrawingArea();
}
