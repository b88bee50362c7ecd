// The program's entry and main loop, the Exit command, the menu colour sets,
// and the report boxes and status-line reports the other modules raise.
#include "shell/shell.h"

#include <cstdio>
#include <cstring>

#include "commands/create.h"
#include "commands/erase.h"
#include "commands/misc.h"
#include "commands/objects.h"
#include "files/file.h"
#include "files/files.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "shell/objlist.h"
#include "startup/lab.h"
#include "ui/menu.h"
#include "ui/mouse.h"

const char* const programName = "KORVEL";
int normalMenuSpeedFlag = 1;

const char* const description[] = {
    "Korvel by Velloran",
    "Update: 14-APR-90",
    "",
    "Korvel is a growing 3D graphics package.  It is a drawing",
    "program that allows you to create and manipulate objects",
    "such as lines, points, circles, triangles, squares,",
    "rectangles, and so forth.  The objects may then be moved,",
    "scaled (larger or smaller), rotated, or SPUN around an",
    "arbitrary axis to become a 3D object.",
    "",
    "Pictures can be saved to a file, and loaded once again.",
    "Rudementary animation is currently supported.  Load the",
    "sample file ZORBAX.CAD and select ANIMATE from the OBJECTS",
    "menu for an example.",
    "",
    "Future enhancements will include printer support, hidden",
    "line removal, and user programmable animation sequences.",
    nullptr,
};

// Each entry is nine characters wide, blanks included.
const char* const mainMenu[] = {
    "  Create ", "  Erase  ", " Objects ", "   File  ", "   Misc  ", "   Exit  ", nullptr,
};

const char* const doneMenu[] = {"Exit NOW", "Cancel", nullptr};
const char* const doneMenuSel = "SS";

// The boxes below are drawn with code page 437 frame characters; their rows
// are fixed-width, so keep the spacing.

// Shown when no mouse driver answers; the program ends after it. As it looks:
//        ╔══════════════╗
//        ║ Mouse Driver ║
//        ║  NOT FOUND   ║
//        ╚══════════════╝
//
//    │Arrow keys move pointer
//    │Gray+ increse pointer step
//    │INSERT key to select
//   The mouse will be emulated
//   with keyboard controls,
//   however it is too BUGGY
//   to use and will only crash
//   your computer if you continue!
//   (Hey, I didn't write it!)
//
//        ║   EXIT NOW!  ║
const char* const keyMouseMsg[] = {
    "     \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
    "     \xBA Mouse Driver \xBA",
    "     \xBA  NOT FOUND   \xBA",
    "     \xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
    "",
    " \xB3"
    "Arrow keys move pointer",
    " \xB3Gray+ increse pointer step",
    " \xB3INSERT key to select",
    "The mouse will be emulated",
    "with keyboard controls,",
    "however it is too BUGGY",
    "to use and will only crash",
    "your computer if you continue!",
    "(Hey, I didn't write it!)",
    "",
    "     \xBA   EXIT NOW!  \xBA",
    nullptr,
};

// The greeting. As it looks:
//   ╔══════════════════╗
//   ║     Korvel       ║
//   ║        by        ║
//   ║     Velloran     ║
//   ╚══════════════════╝
//        Let's draw
//      some pictures!
//
//   ║  Go For It Dude  ║
const char* const keyMouseMsg1[] = {
    "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
    "\xBA     Korvel       \xBA",
    "\xBA        by        \xBA",
    "\xBA     Velloran     \xBA",
    "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
    "     Let's draw",
    "   some pictures!",
    "",
    "\xBA  Go For It Dude  \xBA",
    nullptr,
};

// Out of memory while making objects. As it looks:
//   * Warning, Out of Memory    *
//   * Cannot create new objects *
//
//   To recover memory please
//   select CLEANUP from the
//   OBJECTS menu.
//
//     │OK, Will Try Again Later│
const char* const noMemoryError[] = {
    "* Warning, Out of Memory    *",
    "* Cannot create new objects *",
    "",
    "To recover memory please",
    "select CLEANUP from the",
    "OBJECTS menu.",
    "",
    "  \xB3OK, Will Try Again Later\xB3",
    nullptr,
};

// A spun object would exceed the point-data limit of one object. As it looks:
//   The 3D Object
//   is TOO LARGE.
//   It will contain
//   more than 32K
//   of point data, the
//   size limit of
//   any single object.
//
//      [SORRY]
const char* const tooBig[] = {
    "The 3D Object",      "is TOO LARGE.", "It will contain",    "more than 32K",
    "of point data, the", "size limit of", "any single object.", "",
    "   [SORRY]",         nullptr,
};

namespace {

enum MainMenuEntry { MENU_CREATE, MENU_ERASE, MENU_OBJECTS, MENU_FILE, MENU_MISC, MENU_EXIT };

constexpr int kCentred = -1;
constexpr int kExitEntry = 5;
constexpr int kNeverBlank = -3;  // matches no entry, so the bar stays drawn
constexpr int kExitNowRow = 0;
constexpr unsigned kNoUndoPauseMs = 400;
constexpr int kStatusTextMax = 80;
constexpr char kNoObjectsText[] = "NO OBJECTS FOUND ";

void SetDrawingDefaults() {
    Si.TotalObjects = 0;
    Si.TotalActiveObjects = 0;
    Si.ObjectColor = 15;
    Si.MenuColor = 15;
    Si.BkColor = 0;
    Si.MenuBkColor = 7;
    Si.ErrorColor = 12;
    Si.ShowMousePos = 1;
    Si.ObjectList = nullptr;
}

void RunMainMenu() {
    for (;;) {
        switch (GrafMenuSelect(mainMenu, kNeverBlank)) {
            case MENU_CREATE:
                CreateHandler(&Si);
                break;
            case MENU_ERASE:
                EraseHandler(&Si);
                break;
            case MENU_OBJECTS:
                ObjectsHandler(&Si);
                break;
            case MENU_FILE:
                FileHandler(&Si);
                break;
            case MENU_MISC:
                MiscHandler(&Si);
                break;
            case MENU_EXIT:
                if (DoneHandler() == 1) return;
                break;
            default:
                break;
        }
    }
}

// From the chosen graphics mode to leaving it again.
void RunGraphicsSession() {
    Si.ObjectSelectColor = graf.Driver == CGA_DRIVER ? 15 : 11;
    if (graf.Driver == CGA_DRIVER) SetNormalMenu(0);
    SetStdMenuColors();
    InizMenuDriver(&graf);
    if (!initmouse()) {
        // With the keyboard pointer this takes off the cursor initmouse drew.
        Mshowmouse();
        VertMenu(kCentred, keyMouseMsg, nullptr, 0);
        closegraph();
        return;
    }
    Mhidemouse();
    movemouse(graf.Max.x / 2, graf.Max.y / 2);
    Mshowmouse();
    VertMenu(kCentred, keyMouseMsg1, nullptr, 0);
    RunMainMenu();
    Mhidemouse();
    closegraph();
}

}  // namespace

int KorvelMain() {
    SetDrawingDefaults();
    PlatformSetRecoveryWriter(WriteRecoveryDrawing);
    PresentTitle(programName, description);
    if (SelectGraphicsMode(&graf, "Korvel by Velloran") == SUCCEEDED) RunGraphicsSession();
    con_printf("End of %s by Velloran\n\n", programName);
    return 0;
}

int DoneHandler() {
    SetErrorColors();
    int choice = VertMenu(kExitEntry, doneMenu, doneMenuSel, 1);
    SetStdMenuColors();
    if (choice != kExitNowRow) return 0;
    DestroyAllObjects();
    cleardevice();
    return 1;
}

void SetStdMenuColors() {
    int normal = normalMenuSpeedFlag;
    if (graf.Driver == CGA_DRIVER) {
        SetMenuColors(1, 1, 0, 1, 1, 1, normal);
        Si.ObjectColor = 1;
        Si.MenuColor = 1;
        Si.ErrorColor = 1;
        Si.BkColor = 0;
    } else if (graf.Driver == EGA_DRIVER || graf.Driver == VGA_DRIVER) {
        if (normal != 0) {
            SetMenuColors(15, 8, 7, 0, 1, 11, normal);
            Si.MenuColor = 1;
        } else {
            SetMenuColors(12, 4, 14, 0, 4, 9, normal);
            Si.MenuColor = 9;
        }
        Si.ObjectColor = 15;
        Si.ErrorColor = 4;
    }
}

void SetErrorColors() {
    int normal = normalMenuSpeedFlag;
    if (graf.Driver == CGA_DRIVER) {
        SetMenuColors(1, 1, 0, 1, 1, 1, normal);
        Si.ObjectColor = 1;
        Si.MenuColor = 1;
        Si.ErrorColor = 1;
        Si.BkColor = 0;
    } else if (graf.Driver == EGA_DRIVER || graf.Driver == VGA_DRIVER) {
        SetMenuColors(12, 4, 14, 0, 4, normal != 0 ? 1 : 9, normal);
    }
}

void SetNormalMenu(int tf_flag) {
    normalMenuSpeedFlag = tf_flag;
    if (graf.Driver == CGA_DRIVER) return;
    if (tf_flag == 0) {
        Si.MenuBkColor = 0;
        Si.MenuColor = 9;
    } else {
        Si.MenuBkColor = 7;
        Si.MenuColor = 1;
    }
}

void ReportNoMemory() {
    VertMenu(kCentred, noMemoryError, nullptr, 0);
    RedrawDisplay(Si.ObjectColor);
}

void ReportNoUndo() {
    StatusLine("Cannot UNDO this object", Si.ErrorColor);
    AudioError();
    delay(kNoUndoPauseMs);
    // A click made during the pause must not count as the next input.
    MpurgeButtons();
}

void ObjectTooLarge() {
    VertMenu(kCentred, tooBig, nullptr, 1);
}

void noObjects(const char* msg, int color) {
    char text[kStatusTextMax + 1];
    std::snprintf(text, sizeof text, "%s%s", kNoObjectsText, msg != nullptr ? msg : "");
    StatusLine(text, color);
    AudioError();
}
