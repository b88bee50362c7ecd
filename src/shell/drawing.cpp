// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing state, the menu colour sets and the reports the other modules
// raise.
#include "shell/drawing.h"

#include <cstdio>

#include "engine/objops.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "shell/objlist.h"
#include "startup/lab.h"
#include "ui/menu.h"
#include "ui/mouse.h"

// The one drawing record every command reads and changes; ResetShell replaces it whole, so nothing
// in it carries over into a new session.
SHELL_STATE_TYPE shell;

// Out of memory while making objects.
const char* const noMemoryError[] = {
    "* Warning, Out of Memory    *",
    "* Cannot create new objects *",
    "",
    "To recover memory please",
    "select CLEANUP from the",
    "OBJECTS menu.",
    "",
    "  │OK, Will Try Again Later│"_cp437,
    nullptr,
};

// A spun object would exceed the point-data limit of one object.
const char* const tooBig[] = {
    "The 3D Object",      "is TOO LARGE.", "It will contain",    "more than 32K",
    "of point data, the", "size limit of", "any single object.", "",
    "   [SORRY]",         nullptr,
};

namespace {

// The buffer in noObjects holds this many characters plus its terminator; the 17-character prefix
// leaves room for 63 characters of msg, and snprintf cuts off the rest.
constexpr int kStatusTextMax = 80;
constexpr char kNoObjectsText[] = "NO OBJECTS FOUND ";

// The drawing state as the program starts with it.
constexpr SYSINFO_TYPE DrawingDefaults() {
    // Value-initialised, so every field not set below starts at zero.
    SYSINFO_TYPE si{};
    si.ObjectColor = 15;
    si.MenuColor = 15;
    si.BkColor = 0;
    si.MenuBkColor = 7;
    si.ErrorColor = 12;
    si.ShowMousePos = 1;
    return si;
}

// StartDrawingSession installs this, so engine reports reach the shell's boxes and status lines; a
// report with no case here shows nothing.
void ReportFromEngine(ENGINE_REPORT report) {
    switch (report) {
        case REPORT_NO_MEMORY:
            ReportNoMemory();
            break;
        case REPORT_NO_UNDO:
            ReportNoUndo();
            break;
        case REPORT_TOO_LARGE:
            ObjectTooLarge();
            break;
        case REPORT_NOT_FINITE:
            ReportNotFinite();
            break;
    }
}

// CGA and MCGA show two colours; any other colour number shows as one of them.
bool TwoColourScreen() {
    // Reads the driver from shell.graf, so it answers for the new mode only after
    // DescribeGraphicsMode has run.
    return shell.graf.Driver == CGA_DRIVER || shell.graf.Driver == MCGA_DRIVER;
}

// The two-colour modes have no colours to spare: everything is drawn in 1.
void SetTwoColourScheme(int normal) {
    SetMenuColors(1, 1, 0, 1, 1, 1, normal);
    shell.Si.ObjectColor = 1;
    shell.Si.MenuColor = 1;
    shell.Si.ErrorColor = 1;
    shell.Si.BkColor = 0;
}

}  // namespace

void ReleaseObjectList() {
    DiscardObjects(&shell.Si);
}

void ResetShell() {
    // DiscardObjects works on shell.Si, so it has to run while the old record still holds the
    // objects.
    ReleaseObjectList();
    shell = SHELL_STATE_TYPE{};
    shell.Si = DrawingDefaults();
}

void StartDrawingSession(int driver, int mode) {
    // Order matters: the reset clears graf, the mode is described next so TwoColourScreen sees the
    // new driver, and CGA is switched to fast menus before SetStdMenuColors reads the flag.
    ResetShell();
    DescribeGraphicsMode(&shell.graf, driver, mode);
    SetEngineReporter(ReportFromEngine);
    SetWorkAreaRedraw(RedrawDisplay);
    shell.Si.ObjectSelectColor = TwoColourScreen() ? 15 : 11;
    if (shell.graf.Driver == CGA_DRIVER) SetNormalMenu(0);
    SetStdMenuColors();
    InizMenuDriver(&shell.graf);
}

void SetStdMenuColors() {
    const int normal = shell.normalMenuSpeedFlag;
    SYSINFO_TYPE& si = shell.Si;
    // Drivers other than CGA, MCGA, EGA and VGA keep whatever colours they already had.
    if (TwoColourScreen()) {
        SetTwoColourScheme(normal);
    } else if (shell.graf.Driver == EGA_DRIVER || shell.graf.Driver == VGA_DRIVER) {
        if (normal != 0) {
            SetMenuColors(15, 8, 7, 0, 1, 11, normal);
            si.MenuColor = 1;
        } else {
            SetMenuColors(12, 4, 14, 0, 4, 9, normal);
            si.MenuColor = 9;
        }
        si.ObjectColor = 15;
        si.ErrorColor = 4;
    }
}

void SetErrorColors() {
    const int normal = shell.normalMenuSpeedFlag;
    if (TwoColourScreen()) {
        SetTwoColourScheme(normal);
    } else if (shell.graf.Driver == EGA_DRIVER || shell.graf.Driver == VGA_DRIVER) {
        // The error set is the same in both menu styles except for the sixth colour, which follows
        // the style: 1 for normal menus, 9 for fast menus.
        SetMenuColors(12, 4, 14, 0, 4, normal != 0 ? 1 : 9, normal);
    }
}

void SetNormalMenu(int tf_flag) {
    shell.normalMenuSpeedFlag = tf_flag;
    // On a two-colour screen only the flag changes; the colours there are fixed at 1 on 0.
    if (TwoColourScreen()) return;
    if (tf_flag == 0) {
        shell.Si.MenuBkColor = 0;
        shell.Si.MenuColor = 9;
    } else {
        shell.Si.MenuBkColor = 7;
        shell.Si.MenuColor = 1;
    }
}

void ReportNoMemory() {
    VertMenu(MENU_CENTRED, noMemoryError, nullptr, 0);
    // After the box, the drawing is drawn again in the object colour.
    RedrawDisplay(shell.Si.ObjectColor);
}

void ReportNoUndo() {
    StatusLine("Cannot UNDO this object", shell.Si.ErrorColor);
    AudioError();
    MessagePause();
}

void ReportNotFinite() {
    StatusLine("Result too large, nothing to do", shell.Si.ErrorColor);
    AudioError();
    MessagePause();
}

void ObjectTooLarge() {
    VertMenu(MENU_CENTRED, tooBig, nullptr, 1);
}

void noObjects(const char* msg, int color) {
    char text[kStatusTextMax + 1];
    // Example: msg "IN AREA" gives "NO OBJECTS FOUND IN AREA"; a null msg gives the prefix alone.
    std::snprintf(text, sizeof text, "%s%s", kNoObjectsText, msg != nullptr ? msg : "");
    StatusLine(text, color);
    AudioError();
}
