// The screen, menu and dialog toolkit: screen regions and viewports, menu
// colours, the status line and coordinates display, framed boxes, the menu bar,
// pop-up menus and message boxes, and point and text input.
//
// Strings drawn on the screen are code page 437 bytes, one byte a character.
// A menu item array is a null-terminated array of strings; static tables of the
// form `const char* const items[] = {..., nullptr}` pass as they are.
#pragma once

#include "shell/datamodel.h"

// ---- Module state (shared by the whole toolkit) ------------------------------

constexpr int kMaxMenuEntries = 40;

extern int promptColor;     // prompt rows of pop-up menus
extern int menuColor;       // menu-bar entries, selectable and display rows
extern int topBorderColor;  // top and left edges of framed boxes
extern int botBorderColor;  // bottom and right edges of framed boxes
extern int infoColor;       // face of the menu bar, pop-ups and status-line box
extern int barColor;        // separators between menu-bar entries
extern int bkColor;         // clears the status line, blanks the menu bar
extern int normalMenu;      // 1 pretty boxes, 0 fast (plain) boxes
extern int mousehidden;     // 1 after Mhidemouse, 0 after Mshowmouse
extern int mstatx;          // x of the coordinates display (-1 before set-up)
extern int mstaty;          // y of the top of the status line (-1 before set-up)
extern GRAPH_DESCR_TYPE MenuInfo;
extern VIEW_COORD_TYPE WorkAreaTop;
extern VIEW_COORD_TYPE WorkAreaBot;
extern char prevMousePos[80];
// Menu-bar entry rectangles, edges included; valid until the bar is rebuilt.
extern VIEW_COORD_TYPE topLeft[kMaxMenuEntries];
extern VIEW_COORD_TYPE botRight[kMaxMenuEntries];
// Saved entry/row images of the open menu; all null outside a menu call.
extern void* menuPtrs[kMaxMenuEntries];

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
void StatusLine(const char* msg, int color);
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
void AudioSelect();
void AudioError();

// ---- Menu bar ----------------------------------------------------------------

// Waits for a left press on an entry and returns its index. eraseitem -2, or
// equal to the chosen index, blanks the bar before returning.
int GrafMenuSelect(const char* const* items, int eraseitem);
// Lowest index whose rectangle holds the point (edges included), or -1. The
// first rectangle is looked at even when entries is 0.
int findselection(const VIEW_COORD_TYPE* mouse, const VIEW_COORD_TYPE* topLeft,
                  const VIEW_COORD_TYPE* botRight, int entries);

// ---- Pop-up menus and message boxes ------------------------------------------

// index -1 centres the box, 0.. drops it below that menu-bar entry. selects:
// 'S' selectable, 'N' prompt, other display; null = only the last row
// selectable. save 1 restores the screen beneath, else RedrawDisplay(15).
// Returns the chosen row (counting every row) or -2 when cancelled.
int VertMenu(int index, const char* const* items, const char* selects, int save);

// ---- Point and text input ----------------------------------------------------

// button: 0 left/Enter, 1 right/Escape. prevPt null means no rubber band.
void GetPoint(const VIEW_COORD_TYPE* prevPt, VIEW_COORD_TYPE* newPt, int* button, int showcoords);
// 0 left pressed, else 1 right pressed, else -1. Does not wait.
int ReadMouseButton();
// outstr must hold inputlen + 1 characters. There is no cancel.
void StatusLineGet(const char* msg, char* outstr, int fcolor, int bcolor, int inputlen);
