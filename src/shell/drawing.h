// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing state the commands share: the drawing itself (Si), the graphics
// mode it is shown in (graf) and the menu style; the menu colour sets that go
// with them; and the reports that every module raises. The object list,
// selection (objlist.h) and the rubber-band gestures (gestures.h) work on it.
#pragma once

#include "base/datamodel.h"

// The shell's record: everything of the drawing session that outlives a command.
struct SHELL_STATE_TYPE {
    SYSINFO_TYPE Si{};
    GRAPH_DESCR_TYPE graf{};
    int normalMenuSpeedFlag = 1;  // 1 normal (pretty) menus, 0 fast menus
};
extern SHELL_STATE_TYPE shell;

// Destroys every object with its history and releases the object list itself
// (DestroyAllObjects keeps the list for the next object); nothing is drawn.
void ReleaseObjectList();
// ReleaseObjectList, then the record back to its start.
void ResetShell();

// Starts a drawing session in the graphics mode that is running: the drawing
// state's defaults, the selection and menu colours of the mode, the screen's
// regions and work-area frame, and the reports the lower modules raise
// through the shell. The program does this once graphics start; the tools and
// the tests that skip the title page call it in its place.
void StartDrawingSession(int driver, int mode);

void SetErrorColors();
void SetStdMenuColors();
void SetNormalMenu(int tf_flag);

// Boxes and status-line reports shared by the commands.
extern const char* const noMemoryError[];
extern const char* const tooBig[];
void ReportNoMemory();
void ReportNoUndo();
void ObjectTooLarge();
// A transformation would carry a coordinate beyond what a number can hold.
void ReportNotFinite();
// "NO OBJECTS FOUND " plus as much of msg (may be null) as fits 80 characters.
void noObjects(const char* msg, int color);
