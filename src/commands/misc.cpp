// The Misc menu: the information box, the coordinates display switch, the menu
// style and the point count of picked objects.
#include "commands/misc.h"

#include <cstdio>

#include "engine/objops.h"
#include "shell/objlist.h"
#include "shell/shell.h"
#include "ui/menu.h"

namespace {

constexpr int kMiscMenuIndex = 4;  // the Misc entry of the menu bar

const char* const miscMenu[] = {"Information", "Mouse Coords", "Menu Speed", "Num Points",
                                "Help",        "Done",         nullptr};
const char* const miscMenuSel = "SSSSSSS";
enum { kInformation = 0, kMouseCoords = 1, kMenuSpeed = 2, kNumPoints = 3, kHelp = 4 };

// Box-drawing characters are code page 437 bytes.
#define KORVEL_BAR "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
const char* const infoMsg[] = {"\xC9" KORVEL_BAR "\xBB",
                               "\xBA     Korvel       \xBA",
                               "\xBA        by        \xBA",
                               "\xBA     Velloran     \xBA",
                               "\xCC" KORVEL_BAR "\xB9",
                               "\xBA   Last Update    \xBA",
                               "\xBA   14-APR-90      \xBA",
                               "\xBA                  \xBA",
                               "\xBA Revision 1.01    \xBA",
                               "\xCC" KORVEL_BAR "\xB9",
                               "\xBA       OK         \xBA",
                               "\xC8" KORVEL_BAR "\xBC",
                               nullptr};
#undef KORVEL_BAR
const char* const infoMsgSel = "NNNNNNNNNNSN";

const char* const miscShow[] = {"Show Mouse Coords", "Don't Show Coords", nullptr};
const char* const miscShowSel = "SS";
constexpr int kShowCoords = 0;

const char* const miscSpeed[] = {"Normal, Pretty Menus", "Fast, Ugly Menus", nullptr};
const char* const miscSpeedSel = "SS";
enum { kPrettyMenus = 0, kFastMenus = 1 };

const char* const miscHelp[] = {"  * MISC HELP *",
                                "Mouse Coords",
                                " \xB3"
                                "Enable/disable -",
                                " \xB3"
                                "display of mouse",
                                " \xB3"
                                "coordinates white",
                                " \xB3"
                                "drawing.",
                                "Menu Speed -",
                                " \xB3Set plain, fast menus",
                                " \xB3"
                                "for slow PCs, or normal",
                                " \xB3"
                                "fancy ones, for fast PCs",
                                "Num Points -",
                                " \xB3Select object, show",
                                " \xB3number of points",
                                " \xB3in it.",
                                "      [OK]",
                                nullptr};

char pointMsg[81];

void ChooseCoordinateDisplay(SYSINFO_TYPE* si) {
    if (VertMenu(kMiscMenuIndex, miscShow, miscShowSel, 1) == kShowCoords) {
        si->ShowMousePos = 1;
        return;
    }
    si->ShowMousePos = 0;
    ReportMousePos(-1, -1);
}

void ChooseMenuSpeed() {
    const int answer = VertMenu(kMiscMenuIndex, miscSpeed, miscSpeedSel, 1);
    if (answer == kPrettyMenus || answer == kFastMenus) {
        SetNormalMenu(answer == kPrettyMenus ? 1 : 0);
        SetStdMenuColors();
    }
}

// A picked object is shown in the selection colour, or framed when that colour
// would not stand out; calling it again takes the mark away.
void MarkPicked(SYSINFO_TYPE* si, OBJECT_TYPE* ob, bool on) {
    if (si->ObjectSelectColor != si->ObjectColor) {
        DrawObject(ob, on ? si->ObjectSelectColor : si->ObjectColor);
    } else {
        FrameObject(ob, 1);
    }
}

int WaitForButton() {
    int button;
    while ((button = ReadMouseButton()) < 0) {
    }
    return button;
}

}  // namespace

void miscPoints(SYSINFO_TYPE* si) {
    if (si->TotalActiveObjects == 0) {
        StatusLine("No Active Objects", si->ErrorColor);
        AudioError();
        return;
    }
    for (;;) {
        const int slot = SelectObject("to show point count");
        if (slot < 0) break;
        OBJECT_TYPE* ob = si->ObjectList[slot];
        MarkPicked(si, ob, true);
        std::snprintf(pointMsg, sizeof pointMsg, "%d Points, LFT-continue RIT-done", ob->NumPts);
        StatusLine(pointMsg, si->MenuColor);
        const int button = WaitForButton();
        MarkPicked(si, ob, false);
        if (button == 1) break;
    }
    ClearStatusLine();
}

int MiscHandler(SYSINFO_TYPE* si) {
    Mshowmouse();
    for (;;) {
        const int result = VertMenu(kMiscMenuIndex, miscMenu, miscMenuSel, 1);
        switch (result) {
            case kInformation:
                VertMenu(kMiscMenuIndex, infoMsg, infoMsgSel, 1);
                break;
            case kMouseCoords:
                ChooseCoordinateDisplay(si);
                break;
            case kMenuSpeed:
                ChooseMenuSpeed();
                return result;
            case kNumPoints:
                if (si->TotalActiveObjects != 0) {
                    miscPoints(si);
                } else {
                    noObjects("to show point count for", si->ErrorColor);
                }
                break;
            case kHelp:
                VertMenu(kMiscMenuIndex, miscHelp, nullptr, 0);
                break;
            default:
                return result;
        }
    }
}
