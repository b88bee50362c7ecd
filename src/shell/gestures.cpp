// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/gestures.h"

#include "base/draw_helpers.h"
#include "engine/circle.h"
#include "platform/bgi.h"
#include "shell/drawing.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

bool SamePoint(VIEW_COORD_TYPE a, VIEW_COORD_TYPE b) {
    return a.x == b.x && a.y == b.y;
}

VIEW_COORD_TYPE PointerPosition() {
    int x = 0;
    int y = 0;
    getmousecoords(&x, &y);
    // The driver's coordinates are narrowed to 16 bits to fit VIEW_COORD_TYPE.
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void CentreMarker(int x, int y) {
    box(x - 2, y - 2, x + 2, y + 2, shell.Si.MenuColor, 0);
}

// Drawn in XOR: the same call again takes the band off.
void ToggleDragBand(VIEW_COORD_TYPE p, int w, int h) {
    // Write mode 1 is XOR; it is set back to 0 before returning, so later drawing is not XORed.
    Lsetwritemode(1);
    box(p.x - w, p.y - h, p.x + w, p.y + h, shell.Si.ObjectColor, 0);
    CentreMarker(p.x, p.y);
    Lsetwritemode(0);
}

void ToggleCircle(VIEW_COORD_TYPE c, int radius) {
    Mhidemouse();
    DrawCircle(c.x, c.y, radius, shell.Si.ObjectColor);
    Mshowmouse();
}

}  // namespace

void DragBox(int left, int top, int right, int bottom, VIEW_COORD_TYPE* endPos, int* button) {
    // The band keeps the box's half-width and half-height and only moves: left 10 and right 31
    // give centre 20 and w 10, so the band spans 10 to 30.
    VIEW_COORD_TYPE p{static_cast<int16_t>((left + right) / 2),
                      static_cast<int16_t>((top + bottom) / 2)};
    const int w = (right - left) / 2;
    const int h = (bottom - top) / 2;
    movemouse(p.x, p.y);
    for (;;) {
        ToggleDragBand(p, w, h);
        // Polls until a button is pressed or the pointer leaves the band's centre, so a pointer
        // that stays still causes no redrawing.
        do {
            *endPos = PointerPosition();
            *button = ReadMouseButton();
        } while (*button == NO_BUTTON && SamePoint(*endPos, p));
        // The band is erased before the loop can end, so none is left on screen; endPos holds the
        // last pointer position and button holds the one pressed.
        ToggleDragBand(p, w, h);
        p = *endPos;
        if (shell.Si.ShowMousePos == 1) ReportMousePos(p.x, p.y);
        if (*button != NO_BUTTON) break;
    }
    Lsetwritemode(0);
    setcolor(shell.Si.ObjectColor);
}

int SizeBox(int* left, int* top, int* right, int* bottom, int uniform_flag) {
    Mshowmouse();
    setwritemode(1);
    // The centre stays fixed while the box grows or shrinks evenly around it; the pointer is kept
    // on the bottom-right corner.
    const int cx = (*right + *left) / 2;
    const int cy = (*bottom + *top) / 2;
    CentreMarker(cx, cy);
    box(*left, *top, *right, *bottom, shell.Si.ObjectColor, 0);
    movemouse(*right, *bottom);
    VIEW_COORD_TYPE m{static_cast<int16_t>(*right), static_cast<int16_t>(*bottom)};
    int button = NO_BUTTON;
    do {
        VIEW_COORD_TYPE q;
        // Positions closer than 2 pixels right of and below the centre are not
        // taken: the box would turn inside out.
        do {
            button = ReadMouseButton();
            q = PointerPosition();
        } while (button == NO_BUTTON &&
                 !mouseinbox(cx + 2, cy + 2, shell.graf.Max.x, shell.graf.Max.y, q.x, q.y));
        if (button != NO_BUTTON) break;
        int dx = q.x - m.x;
        int dy = q.y - m.y;
        // With uniform_flag, the height changes by the same amount as the width.
        if (uniform_flag != 0) dy = dx;
        // Each side moves by half the pointer's step, so a step under 2 would move nothing; dx 5
        // widens the box by 4, and the pointer is put back on the new corner, which drops the odd
        // pixel.
        if (iabs(dx) >= 2 || iabs(dy) >= 2) {
            box(*left, *top, *right, *bottom, shell.Si.ObjectColor, 0);
            *left -= dx / 2;
            *top -= dy / 2;
            *right += dx / 2;
            *bottom += dy / 2;
            box(*left, *top, *right, *bottom, shell.Si.ObjectColor, 0);
            movemouse(*right, *bottom);
            m = {static_cast<int16_t>(*right), static_cast<int16_t>(*bottom)};
            if (shell.Si.ShowMousePos != 0) ReportMousePos(m.x, m.y);
        }
    } while (button == NO_BUTTON);
    // The second XOR pass of box and marker takes them off the screen; the caller gets the final
    // bounds through the pointers.
    box(*left, *top, *right, *bottom, shell.Si.ObjectColor, 0);
    CentreMarker(cx, cy);
    setcolor(shell.Si.ObjectColor);
    setwritemode(0);
    return button;
}

int DragCircle(VIEW_COORD_TYPE* center, int radius) {
    setwritemode(1);
    ToggleCircle(*center, radius);
    movemouse(center->x, center->y);
    // Drops button presses that are already waiting, so a press made before the drag cannot end it
    // at once.
    MpurgeButtons();
    int button = NO_BUTTON;
    do {
        // Reporting the position writes text, so XOR is set again every turn.
        setwritemode(1);
        const VIEW_COORD_TYPE q = PointerPosition();
        if (!SamePoint(q, *center)) {
            Mhidemouse();
            // The old circle is drawn again to erase it under XOR, then the circle is drawn at the
            // new centre.
            DrawCircle(center->x, center->y, radius, shell.Si.ObjectColor);
            DrawCircle(q.x, q.y, radius, shell.Si.ObjectColor);
            Mshowmouse();
            *center = q;
            if (shell.Si.ShowMousePos != 0) ReportMousePos(q.x, q.y);
        }
        button = ReadMouseButton();
    } while (button == NO_BUTTON);
    ToggleCircle(*center, radius);
    setwritemode(0);
    return button;
}

int SizeCircle(VIEW_COORD_TYPE* center, int* radius) {
    setwritemode(1);
    ToggleCircle(*center, *radius);
    int rim = center->x + *radius;
    movemouse(center->x + *radius, center->y);
    int button = NO_BUTTON;
    do {
        VIEW_COORD_TYPE q;
        // While no button is pressed, the pointer is taken only at least 1 pixel right of and
        // below the centre, so the radius stays positive: centre x 100 and pointer x 140 give
        // radius 40.
        do {
            q = PointerPosition();
            button = ReadMouseButton();
        } while (button == NO_BUTTON && !mouseinbox(center->x + 1, center->y + 1, shell.graf.Max.x,
                                                    shell.graf.Max.y, q.x, q.y));
        if (q.x != rim && button == NO_BUTTON) {
            // The radius follows the pointer's horizontal distance only.
            Mhidemouse();
            DrawCircle(center->x, center->y, *radius, shell.Si.ObjectColor);
            *radius = q.x - center->x;
            rim = center->x + *radius;
            DrawCircle(center->x, center->y, *radius, shell.Si.ObjectColor);
            Mshowmouse();
        }
        // A button pressed while the circle was being redrawn is read here, so it still ends the
        // loop.
        if (button == NO_BUTTON) button = ReadMouseButton();
    } while (button == NO_BUTTON);
    ToggleCircle(*center, *radius);
    setwritemode(0);
    return button;
}
