// SPDX-License-Identifier: GPL-2.0-or-later
// The menu bar: entries drawn left to right between separators, the entry
// under the pointer highlighted, a left press on it chooses it.
#include "platform/bgi.h"
#include "platform/heap.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

// The y of each entry's text; the separators run from here down to the bar's height less this
// much, so they are inset equally at top and bottom.
constexpr int kEntryTop = 4;

// Counts up to the null or to kMaxMenuEntries, whichever comes first, because the rectangle and
// image arrays hold only that many; entries beyond it are never drawn or chosen, and an empty
// array gives 0.
int CountEntries(const char* const* items) {
    int n = 0;
    while (items[n] != nullptr && n < kMaxMenuEntries) ++n;
    return n;
}

// One blank, then a separator half a character back from the current position.
void WriteSeparator(int mbot) {
    // The separator falls half a W-width left of the pen after the blank; with a width of 8 it
    // lies 4 pixels back, in the middle of that blank.
    int spacing = textwidth("W");
    outtext(" ");
    int x = getx() - spacing / 2;
    setcolor(toolkit.barColor);
    line(x, kEntryTop, x, mbot - kEntryTop);
}

// The rectangle lies one pixel outside the text on every side: at x 20 with text 40 by 8 it runs
// from (19, 3) to (60, 12). The image is taken after the text is drawn so that PaintEntry can
// invert it or put it back; when the allocation fails the entry can still be chosen but is never
// highlighted.
void DrawEntry(int i, const char* entry) {
    int x = getx();
    moveto(x, kEntryTop);
    toolkit.topLeft[i] = {static_cast<int16_t>(x - 1), static_cast<int16_t>(kEntryTop - 1)};
    toolkit.botRight[i] = {static_cast<int16_t>(toolkit.topLeft[i].x + textwidth(entry) + 1),
                           static_cast<int16_t>(toolkit.topLeft[i].y + textheight(entry) + 1)};
    toolkit.menuPtrs[i] = farmalloc(imagesize(toolkit.topLeft[i].x, toolkit.topLeft[i].y,
                                              toolkit.botRight[i].x, toolkit.botRight[i].y));
    setcolor(toolkit.menuColor);
    moveto(x, kEntryTop);
    outtext(entry);
    if (toolkit.menuPtrs[i] != nullptr) {
        getimage(toolkit.topLeft[i].x, toolkit.topLeft[i].y, toolkit.botRight[i].x,
                 toolkit.botRight[i].y, toolkit.menuPtrs[i]);
    }
}

int DrawBar(const char* const* items) {
    SetViewMenuArea();
    Mhidemouse();
    MpurgeButtons();
    // Slots are cleared without being freed, so the freeing loop in GrafMenuSelect meets only
    // images made during this call, or null.
    for (void*& saved : toolkit.menuPtrs) saved = nullptr;
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    moveto(0, 0);
    // The bar's height is the text height plus 8, which leaves room for the inset separators.
    int mbot = textheight("W") + 8;
    infobox(0, 0, toolkit.MenuInfo.Max.x, mbot, toolkit.infoColor, toolkit.topBorderColor,
            toolkit.botBorderColor, 0);
    moveto(0, 0);
    WriteSeparator(mbot);
    // The bar's drawing hides the pointer twice; both hides are undone below.
    Mhidemouse();
    int n = CountEntries(items);
    for (int i = 0; i < n; ++i) {
        DrawEntry(i, items[i]);
        WriteSeparator(mbot);
    }
    Mshowmouse();
    Mshowmouse();
    return n;
}

// The entry's saved image put back inverted (highlighted) or as it was.
void PaintEntry(int i, int op) {
    // The pointer is taken off around the put so that its own picture is not caught in, or drawn
    // over, the entry's image.
    Mhidemouse();
    if (toolkit.menuPtrs[i] != nullptr)
        putimage(toolkit.topLeft[i].x, toolkit.topLeft[i].y, toolkit.menuPtrs[i], op);
    Mshowmouse();
}

bool PointerIn(VIEW_COORD_TYPE tl, VIEW_COORD_TYPE br, int* x, int* y) {
    getmousecoords(x, y);
    return mouseinbox(tl.x, tl.y, br.x, br.y, *x, *y);
}

// The watched area runs from the first entry's top-left to the last entry's bottom-right, so it
// includes the gaps between entries; with no entries it is entry 0's rectangle. The loop ends only
// on a left press inside an entry.
int ChooseEntry(int n) {
    VIEW_COORD_TYPE areaTL = toolkit.topLeft[0];
    VIEW_COORD_TYPE areaBR = toolkit.botRight[n > 0 ? n - 1 : 0];
    int x, y;
    for (;;) {
        Mshowmouse();
        // Presses away from the bar are no choice, and keys none at all: both
        // are thrown away.
        while (!PointerIn(areaTL, areaBR, &x, &y)) {
            MpurgeButtons();
            DropWaitingKeys();
        }
        getmousecoords(&x, &y);
        VIEW_COORD_TYPE at{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        int i = findselection(&at, toolkit.topLeft, toolkit.botRight, n);
        // The pointer is in a gap between entries: nothing is highlighted.
        if (i < 0) {
            MpurgeButtons();
            continue;
        }
        PaintEntry(i, NOT_PUT);
        bool pressed, inside;
        do {
            pressed = mousebuttonpressed(LEFT_BUTTON);
            inside = PointerIn(toolkit.topLeft[i], toolkit.botRight[i], &x, &y);
            DropWaitingKeys();
        } while (!pressed && inside);
        // The chosen entry is left inverted; GrafMenuSelect may then blank the bar.
        if (pressed && inside) return i;
        PaintEntry(i, COPY_PUT);
        MpurgeButtons();
    }
}

}  // namespace

int GrafMenuSelect(const char* const* items, int eraseitem) {
    int oldcolor = getcolor();
    int n = DrawBar(items);
    int choice = ChooseEntry(n);
    // MENU_BAR_KEEP equals neither MENU_BAR_BLANK nor any index, so it never blanks; the bar is
    // blanked to a fixed 12-pixel height.
    if (eraseitem == MENU_BAR_BLANK || eraseitem == choice) {
        Mhidemouse();
        box(0, 0, toolkit.MenuInfo.Max.x, 12, toolkit.bkColor, 1);
    }
    Mshowmouse();
    setcolor(oldcolor);
    for (void*& saved : toolkit.menuPtrs) {
        farfree(saved);
        saved = nullptr;
    }
    SetViewDrawingArea();
    AudioSelect();
    // Clears the press that made the choice so that the next query does not see it.
    MpurgeButtons();
    return choice;
}

int findselection(const VIEW_COORD_TYPE* mouse, const VIEW_COORD_TYPE* topLeft,
                  const VIEW_COORD_TYPE* botRight, int entries) {
    int i = 0;
    // The do-while tests index 0 even when entries is 0, and the lowest matching index wins.
    do {
        if (mouseinbox(topLeft[i].x, topLeft[i].y, botRight[i].x, botRight[i].y, mouse->x,
                       mouse->y)) {
            return i;
        }
        ++i;
    } while (i < entries);
    return -1;
}
