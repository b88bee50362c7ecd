// SPDX-License-Identifier: GPL-2.0-or-later
// The program's entry and main loop, the Exit command, and the start of every
// module's state.
#include "shell/shell.h"

#include "commands/create.h"
#include "commands/erase.h"
#include "commands/misc.h"
#include "commands/objects.h"
#include "engine/objops.h"
#include "files/file.h"
#include "files/files.h"
#include "platform/bgi.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "startup/lab.h"
#include "ui/menu.h"
#include "ui/mouse.h"

// Shown on the title page and in the exit line.
const char* const programName = "KORVEL";

// Null-terminated; PresentTitle prints lines until it reaches the nullptr.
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

// The menu bar, in the order of its entries (MENU_CREATE to MENU_EXIT); each
// entry is nine characters wide, blanks included.
const char* const mainMenu[] = {
    "  Create ", "  Erase  ", " Objects ", "   File  ", "   Misc  ", "   Exit  ", nullptr,
};
// Six entries plus the terminator must match MENU_EXIT + 2, so adding or removing a menu entry
// without changing the MENU_ values stops the build.
static_assert(sizeof mainMenu / sizeof mainMenu[0] == MENU_EXIT + 2);

// Shown when no mouse driver answers; the program ends after it.
const char* const keyMouseMsg[] = {
    "     ╔══════════════╗"_cp437,
    "     ║ Mouse Driver ║"_cp437,
    "     ║  NOT FOUND   ║"_cp437,
    "     ╚══════════════╝"_cp437,
    "",
    " │Arrow keys move pointer"_cp437,
    " │Gray+ increse pointer step"_cp437,
    " │INSERT key to select"_cp437,
    "The mouse will be emulated",
    "with keyboard controls,",
    "however it is too BUGGY",
    "to use and will only crash",
    "your computer if you continue!",
    "(Hey, I didn't write it!)",
    "",
    "     ║   EXIT NOW!  ║"_cp437,
    nullptr,
};

// The greeting.
const char* const keyMouseMsg1[] = {
    "╔══════════════════╗"_cp437, "║     Korvel       ║"_cp437,
    "║        by        ║"_cp437, "║     Velloran     ║"_cp437,
    "╚══════════════════╝"_cp437, "     Let's draw",
    "   some pictures!",          "",
    "║  Go For It Dude  ║"_cp437, nullptr,
};

namespace {

constexpr MenuTable doneMenu({{"Exit NOW", 'S'}, {"Cancel", 'S'}});
// Found from the label at compile time, so reordering doneMenu's rows keeps DoneHandler's check
// right.
constexpr int kExitNowRow = doneMenu.RowOf("Exit NOW");

// Each handler gets the address of shell.Si; any other menu result, and a cancelled Exit, brings
// the menu bar back, and only a confirmed Exit leaves the loop.
void RunMainMenu() {
    SYSINFO_TYPE* si = &shell.Si;
    for (;;) {
        switch (GrafMenuSelect(mainMenu, MENU_BAR_KEEP)) {
            case MENU_CREATE:
                CreateHandler(si);
                break;
            case MENU_ERASE:
                EraseHandler(si);
                break;
            case MENU_OBJECTS:
                ObjectsHandler(si);
                break;
            case MENU_FILE:
                FileHandler(si);
                break;
            case MENU_MISC:
                MiscHandler(si);
                break;
            case MENU_EXIT:
                if (DoneHandler()) return;
                break;
            default:
                break;
        }
    }
}

// From the chosen graphics mode to leaving it again.
void RunGraphicsSession() {
    // The drawing session starts before the mouse is probed, so the warning menu is drawn on the
    // running graphics screen.
    StartDrawingSession(shell.graf.Driver, shell.graf.Mode);
    // Without a mouse driver the program shows the warning, closes graphics and never enters the
    // main loop.
    if (!initmouse()) {
        // With the keyboard pointer this takes off the cursor initmouse drew.
        Mshowmouse();
        VertMenu(MENU_CENTRED, keyMouseMsg, nullptr, 0);
        closegraph();
        return;
    }
    // Hidden while it is moved to the centre of the screen, then shown there before the greeting.
    Mhidemouse();
    movemouse(shell.graf.Max.x / 2, shell.graf.Max.y / 2);
    Mshowmouse();
    VertMenu(MENU_CENTRED, keyMouseMsg1, nullptr, 0);
    RunMainMenu();
    // Hidden before graphics close on the way out.
    Mhidemouse();
    closegraph();
}

}  // namespace

// Reset, then the title page, then the mode choice; the graphics session runs only when a mode
// started, the exit line is printed either way, and the result is always 0.
int KorvelMain() {
    ResetProgram();
    PresentTitle(programName, description);
    // On success the chosen mode is already running, started by SelectGraphicsMode.
    if (SelectGraphicsMode(&shell.graf, "Korvel by Velloran") == SUCCEEDED) RunGraphicsSession();
    con_printf("%s\n\n", ExitLine().c_str());
    return 0;
}

bool DoneHandler() {
    SetErrorColors();
    // The confirmation uses the error colours; the standard colours come back before the choice is
    // acted on.
    const int choice = VertMenu(MENU_EXIT, doneMenu.items, doneMenu.selects, 1);
    SetStdMenuColors();
    // Cancel or any other result leaves every object in place and returns to the menu bar.
    if (choice != kExitNowRow) return false;
    // Objects are released before the screen is cleared and the loop ends.
    DestroyAllObjects();
    cleardevice();
    return true;
}

std::string ExitLine() {
    return std::string("End of ") + programName + " by Velloran";
}

// Each module is reset in turn, starting with the shell and ending with the pointer.
void ResetProgram() {
    ResetShell();
    ResetFiles();
    ResetDrawingFile();
    ResetEngine();
    ResetToolkit();
    ResetPointer();
}

// driver and mode are copies that testGraphics may overwrite, and the values it leaves go on to
// StartDrawingSession.
bool StartProgramInMode(int driver, int mode) {
    ResetProgram();
    if (!testGraphics(&driver, &mode)) return false;
    StartDrawingSession(driver, mode);
    return true;
}
