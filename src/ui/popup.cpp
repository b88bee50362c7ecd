// SPDX-License-Identifier: GPL-2.0-or-later
// Pop-up menus, message boxes and confirmations: a framed box of text rows,
// one selectable row chosen with the left button, a press outside cancels.
#include <cstring>

#include "platform/bgi.h"
#include "platform/heap.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

// The row after the last needs a rectangle too, so one row fewer than the table.
constexpr int kMaxRows = kMaxMenuEntries - 1;

struct PopupBox {
    int left, top, right, bottom;
    int rows;
    const char* selects;
    VIEW_COORD_TYPE rowTL[kMaxMenuEntries];
    VIEW_COORD_TYPE rowBR[kMaxMenuEntries];
};

int CountRows(const char* const* items) {
    int n = 0;
    while (items[n] != nullptr && n < kMaxRows) ++n;
    return n;
}

int LongestRow(const char* const* items, int n) {
    int len = 0;
    for (int i = 0; i < n; ++i) {
        int l = static_cast<int>(std::strlen(items[i]));
        if (l > len) len = l;
    }
    return len;
}

// The row's type character; a selection string shorter than the menu makes
// the rows it does not reach display rows.
char RowType(const PopupBox& pb, int i) {
    if (pb.selects == nullptr) return i == pb.rows - 1 ? 'S' : 'N';
    for (int k = 0; k <= i; ++k) {
        if (pb.selects[k] == '\0') return 'D';
    }
    return pb.selects[i];
}

bool Selectable(const PopupBox& pb, int i) {
    return RowType(pb, i) == 'S';
}

int RowColor(const PopupBox& pb, int i) {
    return RowType(pb, i) == 'N' ? toolkit.promptColor : toolkit.menuColor;
}

void PlaceBox(PopupBox& pb, int index, int len) {
    int W = textwidth("W"), H = textheight("W");
    VIEW_COORD_TYPE max = toolkit.MenuInfo.Max;
    int x, y;
    // Only a real menu-bar entry has a rectangle to drop below.
    if (index < 0 || index >= kMaxMenuEntries) {
        x = max.x / 2 - (W * len) / 2;
        y = max.y / 2 - 4 - (H * pb.rows) / 2;
    } else {
        x = toolkit.topLeft[index].x;
        y = toolkit.botRight[index].y + 6;
    }
    pb.left = x;
    pb.top = y;
    pb.right = x + W * len + 8;
    pb.bottom = y + H * pb.rows + 9;
    if (pb.right > max.x) {
        pb.left -= pb.right - max.x;
        pb.right = max.x;
        if (pb.left < 0) pb.left = 0;
    }
    if (pb.bottom > max.y) {
        pb.top -= pb.bottom - max.y;
        pb.bottom = max.y;
        if (pb.top < 0) pb.top = 0;
    }
    for (int i = 0; i <= pb.rows; ++i) {
        pb.rowTL[i] = {static_cast<int16_t>(pb.left + 4), static_cast<int16_t>(pb.top + 4 + H * i)};
        pb.rowBR[i] = {static_cast<int16_t>(pb.right - 4),
                       static_cast<int16_t>(pb.top + 3 + H * (i + 1))};
    }
}

void* DrawBox(PopupBox& pb, const char* const* items, int save) {
    SetViewMenuArea();
    Mhidemouse();
    void* background = infobox(pb.left, pb.top, pb.right, pb.bottom, toolkit.infoColor,
                               toolkit.topBorderColor, toolkit.botBorderColor, save);
    if (save == 1 && background == nullptr) {
        ClearStatusLine();
        StatusLine("Out of MEMORY for screen menus!", 12);
        SetViewMenuArea();  // the status line leaves the drawing viewport behind
    }
    settextjustify(LEFT_TEXT, TOP_TEXT);
    for (int i = 0; i < pb.rows; ++i) {
        setcolor(RowColor(pb, i));
        outtextxy(pb.rowTL[i].x, pb.rowTL[i].y, items[i]);
        toolkit.menuPtrs[i] = nullptr;
        if (Selectable(pb, i)) {
            const VIEW_COORD_TYPE& tl = pb.rowTL[i];
            const VIEW_COORD_TYPE& br = pb.rowBR[i];
            toolkit.menuPtrs[i] = farmalloc(imagesize(tl.x, tl.y, br.x, br.y));
            if (toolkit.menuPtrs[i] != nullptr)
                getimage(tl.x, tl.y, br.x, br.y, toolkit.menuPtrs[i]);
        }
    }
    Mshowmouse();
    MpurgeButtons();
    return background;
}

void PaintRow(const PopupBox& pb, int i, int op) {
    Mhidemouse();
    if (toolkit.menuPtrs[i] != nullptr)
        putimage(pb.rowTL[i].x, pb.rowTL[i].y, toolkit.menuPtrs[i], op);
    Mshowmouse();
}

bool PointerIn(VIEW_COORD_TYPE tl, VIEW_COORD_TYPE br, int* x, int* y) {
    getmousecoords(x, y);
    return mouseinbox(tl.x, tl.y, br.x, br.y, *x, *y);
}

int ChooseRow(const PopupBox& pb) {
    VIEW_COORD_TYPE areaTL = pb.rowTL[0];
    VIEW_COORD_TYPE areaBR = pb.rowBR[pb.rows];
    int x, y;
    for (;;) {
        Mshowmouse();
        // Outside the rows any press of either button cancels the menu, and
        // Escape does too wherever the pointer is.
        while (!PointerIn(areaTL, areaBR, &x, &y)) {
            if (mousebuttonpressed(LEFT_BUTTON) || mousebuttonpressed(RIGHT_BUTTON))
                return MENU_CANCELLED;
            if (DropWaitingKeys()) return MENU_CANCELLED;
        }
        if (DropWaitingKeys()) return MENU_CANCELLED;
        getmousecoords(&x, &y);
        VIEW_COORD_TYPE at{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        int i = findselection(&at, pb.rowTL, pb.rowBR, pb.rows);
        if (i < 0) {
            MpurgeButtons();
            continue;
        }
        // A press on a prompt or display row stays pending for the next row.
        // The keyboard pointer moves only when keys are read, so it gets its
        // turn here; otherwise it could never leave such a row again.
        if (!Selectable(pb, i)) {
            pollmouse();
            continue;
        }
        PaintRow(pb, i, NOT_PUT);
        bool pressed, inside;
        do {
            pressed = mousebuttonpressed(LEFT_BUTTON);
            inside = PointerIn(pb.rowTL[i], pb.rowBR[i], &x, &y);
            if (!pressed && DropWaitingKeys()) {
                PaintRow(pb, i, COPY_PUT);
                return MENU_CANCELLED;
            }
        } while (!pressed && inside);
        if (pressed && inside) return i;
        PaintRow(pb, i, COPY_PUT);
        MpurgeButtons();
    }
}

void RemoveBox(const PopupBox& pb, void* background, int save) {
    Mhidemouse();
    if (save == 1 && background != nullptr) {
        putimage(pb.left, pb.top, background, COPY_PUT);
        farfree(background);
    } else {
        RedrawWorkArea(15);
    }
    Mshowmouse();
    for (int i = 0; i < kMaxMenuEntries; ++i) {
        farfree(toolkit.menuPtrs[i]);
        toolkit.menuPtrs[i] = nullptr;
    }
    SetViewDrawingArea();
}

}  // namespace

int VertMenu(int index, const char* const* items, const char* selects, int save) {
    PopupBox pb{};
    pb.rows = CountRows(items);
    pb.selects = selects;
    PlaceBox(pb, index, LongestRow(items, pb.rows));
    void* background = DrawBox(pb, items, save);
    int result = ChooseRow(pb);
    RemoveBox(pb, background, save);
    AudioSelect();
    MpurgeButtons();
    return result;
}
