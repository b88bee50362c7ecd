// SPDX-License-Identifier: GPL-2.0-or-later
// The Misc menu: the information box, the coordinates display switch, the menu
// style and the point count of picked objects.
#include "commands/misc.h"

#include <cstdio>

#include "commands/guards.h"
#include "engine/objops.h"
#include "platform/bgi.h"
#include "platform/cp437.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

// Only the OK row answers.
constexpr MenuTable infoMsg({{"╔══════════════════╗"_cp437, 'N'},
                             {"║     Korvel       ║"_cp437, 'N'},
                             {"║        by        ║"_cp437, 'N'},
                             {"║     Velloran     ║"_cp437, 'N'},
                             {"╠══════════════════╣"_cp437, 'N'},
                             {"║   Last Update    ║"_cp437, 'N'},
                             {"║   14-APR-90      ║"_cp437, 'N'},
                             {"║                  ║"_cp437, 'N'},
                             {"║ Revision 1.01    ║"_cp437, 'N'},
                             {"╠══════════════════╣"_cp437, 'N'},
                             {"║       OK         ║"_cp437, 'S'},
                             {"╚══════════════════╝"_cp437, 'N'}});

// The row constant is looked up from the row's text instead of written as a number, so the
// comparison below keeps working if the rows are reordered.
constexpr MenuTable miscShow({{"Show Mouse Coords", 'S'}, {"Don't Show Coords", 'S'}});
constexpr int kShowCoords = miscShow.RowOf("Show Mouse Coords");

// Each style row has its own constant, so an answer matching neither of them, such as a dismissal,
// leaves the menu style as it was.
constexpr MenuTable miscSpeed({{"Normal, Pretty Menus", 'S'}, {"Fast, Ugly Menus", 'S'}});
constexpr int kPrettyMenus = miscSpeed.RowOf("Normal, Pretty Menus");
constexpr int kFastMenus = miscSpeed.RowOf("Fast, Ugly Menus");

// The help box is a null-terminated list of lines and is shown with no select table, so none of
// its rows answers.
const char* const miscHelp[] = {"  * MISC HELP *",
                                "Mouse Coords",
                                " │Enable/disable -"_cp437,
                                " │display of mouse"_cp437,
                                " │coordinates white"_cp437,
                                " │drawing."_cp437,
                                "Menu Speed -",
                                " │Set plain, fast menus"_cp437,
                                " │for slow PCs, or normal"_cp437,
                                " │fancy ones, for fast PCs"_cp437,
                                "Num Points -",
                                " │Select object, show"_cp437,
                                " │number of points"_cp437,
                                " │in it."_cp437,
                                "      [OK]",
                                nullptr};

// The answer is ignored: the box ends the same way whether OK was chosen or it was dismissed.
void ShowInformation(SYSINFO_TYPE*) {
    VertMenu(MENU_MISC, infoMsg.items, infoMsg.selects, 1);
}

void ChooseCoordinateDisplay(SYSINFO_TYPE* si) {
    if (VertMenu(MENU_MISC, miscShow.items, miscShow.selects, 1) == kShowCoords) {
        si->ShowMousePos = 1;
        return;
    }
    // Every answer other than the show row turns the display off, a dismissal included, and then
    // reports the position (-1, -1).
    si->ShowMousePos = 0;
    ReportMousePos(-1, -1);
}

void ChooseMenuSpeed(SYSINFO_TYPE*) {
    const int answer = VertMenu(MENU_MISC, miscSpeed.items, miscSpeed.selects, 1);
    if (answer == kPrettyMenus || answer == kFastMenus) {
        // SetNormalMenu takes 1 for the pretty style and 0 for the fast one; the standard menu
        // colours are then set again in the new style.
        SetNormalMenu(answer == kPrettyMenus ? 1 : 0);
        SetStdMenuColors();
    }
}

// A picked object is shown in the selection colour, or framed when that colour
// would not stand out; calling it again takes the mark away. The colours are
// compared as the screen shows them: on a two-colour screen different numbers
// can be the same colour.
void MarkPicked(SYSINFO_TYPE* si, OBJECT_TYPE* ob, bool on) {
    // getmaxcolor serves as a mask of the colour bits the screen keeps. With a mask of 1, select
    // colour 14 and object colour 15 give 0 and 1, which differ, so the object is drawn in colour.
    // Colours 2 and 4 both give 0, so the object is framed instead.
    const int shown = getmaxcolor();
    if ((si->ObjectSelectColor & shown) != (si->ObjectColor & shown)) {
        DrawObject(ob, on ? si->ObjectSelectColor : si->ObjectColor);
    } else {
        // The same call serves both on and off, so each marking call must be paired with an
        // unmarking one.
        FrameObject(ob, 1);
    }
}

// Polls with no timeout: it loops while ReadMouseButton gives a negative value and returns the
// first value that is not negative.
int WaitForButton() {
    int button;
    while ((button = ReadMouseButton()) < 0) {
    }
    return button;
}

void HelpEntry(SYSINFO_TYPE*) {
    VertMenu(MENU_MISC, miscHelp, nullptr, 0);
}

// Choosing the menu style closes the menu, which then opens in the new style.
constexpr EntryRule kMiscEntries[] = {
    {"Information", Guard::kNone, nullptr, ShowInformation},
    {"Mouse Coords", Guard::kNone, nullptr, ChooseCoordinateDisplay},
    {"Menu Speed", Guard::kNone, nullptr, ChooseMenuSpeed, true},
    {"Num Points", Guard::kActiveObjects, "to show point count for", miscPoints},
    {"Help", Guard::kNone, nullptr, HelpEntry},
    {"Done", Guard::kNone, nullptr, nullptr},
};
// The rows are built from kMiscEntries in order, so menu row i is entry i, and EntryOf maps an
// answer back to its entry.
constexpr auto miscMenu = MenuOfEntries(kMiscEntries);

}  // namespace

void miscPoints(SYSINFO_TYPE* si) {
    // This repeats the active-objects check for callers that reach this function directly instead
    // of through RunGuarded.
    if (si->TotalActiveObjects == 0) {
        StatusLine("No Active Objects", si->ErrorColor);
        AudioError();
        return;
    }
    for (;;) {
        const int slot = SelectObject("to show point count");
        // A negative slot from SelectObject ends the loop, as does a right button after a count is
        // shown. Any other button unmarks the object and asks for the next pick.
        if (slot < 0) break;
        OBJECT_TYPE* ob = si->ObjectList[slot];
        MarkPicked(si, ob, true);
        char pointMsg[81];
        // snprintf truncates the message to the 80 characters the buffer holds.
        std::snprintf(pointMsg, sizeof pointMsg, "%d Points, LFT-continue RIT-done", ob->NumPts);
        StatusLine(pointMsg, si->MenuColor);
        const int button = WaitForButton();
        MarkPicked(si, ob, false);
        if (button == RIGHT_BUTTON) break;
    }
    ClearStatusLine();
}

// The pointer is shown once before the loop. The loop ends on a dismissal or "Done", where EntryOf
// gives null, or after an entry that closes the menu. Either way the last VertMenu answer is
// returned.
int MiscHandler(SYSINFO_TYPE* si) {
    Mshowmouse();
    for (;;) {
        const int result = VertMenu(MENU_MISC, miscMenu.items, miscMenu.selects, 1);
        const EntryRule* entry = EntryOf(kMiscEntries, result);
        if (entry == nullptr) return result;
        RunGuarded(si, *entry);
        if (entry->closesMenu) return result;
    }
}
