// SPDX-License-Identifier: GPL-2.0-or-later
// The screen, menu and dialog toolkit: screen regions and viewports, menu
// colours, the status line and coordinates display, framed boxes, the menu bar,
// pop-up menus and message boxes, and point and text input.
//
// Strings drawn on the screen are code page 437 bytes, one byte a character.
// A menu item array is a null-terminated array of strings; static tables of the
// form `const char* const items[] = {..., nullptr}` pass as they are.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/datamodel.h"

// ---- Module state ------------------------------------------------------------

constexpr int kMaxMenuEntries = 40;

// The toolkit's record: colours, style and places shared by every box, menu
// and status-line operation.
struct TOOLKIT_STATE_TYPE {
    int promptColor = 9;      // prompt rows of pop-up menus
    int menuColor = 0;        // menu-bar entries, selectable and display rows
    int topBorderColor = 15;  // top and left edges of framed boxes
    int botBorderColor = 8;   // bottom and right edges of framed boxes
    int infoColor = 7;        // face of the menu bar, pop-ups and status-line box
    int barColor = 9;         // separators between menu-bar entries
    int bkColor = 0;          // clears the status line, blanks the menu bar
    int normalMenu = 1;       // 1 pretty boxes, 0 fast (plain) boxes
    int mousehidden = 0;      // 1 after Mhidemouse, 0 after Mshowmouse
    int mstatx = -1;          // x of the coordinates display (-1 before set-up)
    int mstaty = -1;          // y of the top of the status line (-1 before set-up)
    GRAPH_DESCR_TYPE MenuInfo{};
    VIEW_COORD_TYPE WorkAreaTop{};
    VIEW_COORD_TYPE WorkAreaBot{};
    char prevMousePos[80] = "";
    // Menu-bar entry rectangles, edges included; valid until the bar is rebuilt.
    VIEW_COORD_TYPE topLeft[kMaxMenuEntries]{};
    VIEW_COORD_TYPE botRight[kMaxMenuEntries]{};
    // Saved entry/row images of the open menu; all null outside a menu call.
    void* menuPtrs[kMaxMenuEntries]{};
    // Redraws the work area when a box closes without its saved background.
    void (*redrawWorkArea)(int color) = nullptr;
};
extern TOOLKIT_STATE_TYPE toolkit;

// Releases the saved menu images and puts the record back to its start.
void ResetToolkit();
// What a box that did not save the screen beneath it calls when it closes
// (the shell redraws the drawing); without one the work area is only cleared.
void SetWorkAreaRedraw(void (*redraw)(int color));

// ---- The program's menu bar and the answers of its menus ---------------------

// Where a pop-up goes: below the menu-bar entry of its command, or centred.
enum MENU_BAR_ENTRY : int {
    MENU_CENTRED = -1,
    MENU_CREATE = 0,
    MENU_ERASE = 1,
    MENU_OBJECTS = 2,
    MENU_FILE = 3,
    MENU_MISC = 4,
    MENU_EXIT = 5,
};

// What VertMenu answers when the user dismissed the menu.
constexpr int MENU_CANCELLED = -2;

// One row of a pop-up: its text and its selection type ('S' selectable, 'N'
// prompt, any other character a display row).
struct MENU_ROW_TYPE {
    const char* text;
    char type;
};

// A pop-up's item array and selection-type string, made from one list of rows
// so that a row's number is looked up by its text, never counted by hand.
template <size_t N>
struct MenuTable {
    const char* items[N + 1]{};  // null-terminated, as VertMenu takes them
    char selects[N + 1]{};

    constexpr explicit MenuTable(const MENU_ROW_TYPE (&rows)[N]) {
        for (size_t i = 0; i < N; ++i) {
            items[i] = rows[i].text;
            selects[i] = rows[i].type;
        }
    }
    // The number of the row that reads text; naming no row stops the build.
    constexpr int RowOf(std::string_view text) const {
        for (size_t i = 0; i < N; ++i) {
            if (std::string_view(items[i]) == text) return static_cast<int>(i);
        }
        throw "no row of the menu reads this";
    }
};

// ---- Screen layout, colours, status line and boxes ---------------------------

void InizMenuDriver(GRAPH_DESCR_TYPE* gPtr);
void inizMousePos();
// -1 for a colour leaves it unchanged; normal 0 also forces menuColor to 15.
void SetMenuColors(int topedgecolor, int botedgecolor, int facecolor, int textcolor, int prmptcolor,
                   int bcolor, int normal);
void SetViewMenuArea();
void SetViewDrawingArea();
// Stores 4 and 18 (the work area's top-left) and selects the work-area viewport.
void SetClippedViewport(int* xoffset, int* yoffset);
void ClearWorkArea();
// The drawing shown afresh in the work area (SetWorkAreaRedraw).
void RedrawWorkArea(int color);
void StatusLine(const char* msg, int color);
// The colour the status-line box's face shows.
int StatusFaceColor();
void ClearStatusLine();
// A negative coordinate only erases the display.
void ReportMousePos(int x, int y);
// fill 1 fills with horizontal lines; anything else draws the outline.
void box(int tx, int ty, int bx, int by, int color, int fill);
// Framed box; with bk_save 1 returns the saved background (farfree it after
// putimage), else or when memory ran out null. Callers hide the pointer first.
void* infobox(int x1, int y1, int x2, int y2, int color, int tl_edge, int rb_edge, int bk_save);
void mline(int x1, int y1, int x2, int y2);
void Mhidemouse();
void Mshowmouse();
int Mouseoff();
void MpurgeButtons();
// Takes every key waiting while a menu or a message waits: such a key answers
// nothing that comes later. True when Escape was among them. The keyboard
// pointer's keys are left alone: they move it.
bool DropWaitingKeys();
// Leaves a status-line message in view for a moment; presses and keys made
// meanwhile are no answer to what follows.
void MessagePause();
void AudioSelect();
void AudioError();

// ---- Menu bar ----------------------------------------------------------------

// What GrafMenuSelect does with the bar once an entry is chosen (eraseitem):
// blank it whatever the choice, or keep it; an entry's index blanks it only
// when that entry is chosen.
constexpr int MENU_BAR_BLANK = -2;
constexpr int MENU_BAR_KEEP = -3;  // matches no entry

// Waits for a left press on an entry and returns its index.
int GrafMenuSelect(const char* const* items, int eraseitem);
// Lowest index whose rectangle holds the point (edges included), or -1. The
// first rectangle is looked at even when entries is 0.
int findselection(const VIEW_COORD_TYPE* mouse, const VIEW_COORD_TYPE* topLeft,
                  const VIEW_COORD_TYPE* botRight, int entries);

// ---- Pop-up menus and message boxes ------------------------------------------

// index -1 centres the box, 0.. drops it below that menu-bar entry. selects:
// 'S' selectable, 'N' prompt, other display; null = only the last row
// selectable. save 1 restores the screen beneath, else RedrawDisplay(15).
// Returns the chosen row (counting every row) or MENU_CANCELLED.
int VertMenu(int index, const char* const* items, const char* selects, int save);

// ---- Point and text input ----------------------------------------------------

// button: 0 left/Enter, 1 right/Escape. prevPt null means no rubber band.
void GetPoint(const VIEW_COORD_TYPE* prevPt, VIEW_COORD_TYPE* newPt, int* button, int showcoords);
// 0 left pressed, else 1 right pressed, else -1. Does not wait.
int ReadMouseButton();
// outstr must hold inputlen + 1 characters. There is no cancel.
void StatusLineGet(const char* msg, char* outstr, int fcolor, int bcolor, int inputlen);
