// SPDX-License-Identifier: GPL-2.0-or-later
// The Objects menu: commands that act on objects that already exist and on the
// versions the engine keeps of them (move, copy, scale, rotate, spin into 3-D,
// undo, unerase, cleanup, animate).
#pragma once

#include "base/datamodel.h"

// Runs the Objects pop-up until "Done" or a dismissal; returns the last menu
// result ("Done"'s row, or MENU_CANCELLED after a dismissal).
int ObjectsHandler(SYSINFO_TYPE* si);

// Move, Copy and Scale repeat object after object until the user cancels;
// Rotate and 3-D handle one object.
void objectsMove(SYSINFO_TYPE* si);
void objectsCopy(SYSINFO_TYPE* si);
void objectsScale(SYSINFO_TYPE* si);
void objectsRotate(SYSINFO_TYPE* si);
void objects3D(SYSINFO_TYPE* si);

// Work on the versions kept of each object.
void objectsUndo(SYSINFO_TYPE* si);
void objectsUnerase(SYSINFO_TYPE* si);
void objectsCleanup(SYSINFO_TYPE* si);
void objectsAnimate(SYSINFO_TYPE* si);

// Reads a decimal floating-point number the way the angle prompt needs it:
// leading blanks skipped, optional sign, digits with an optional decimal point
// and exponent, stopping at the first character that does not fit. Text
// without a number gives 0; beyond the range of a double, plus or minus
// infinity (or 0 for underflow). Independent of the C locale.
double ParseDecimalNumber(const char* text);
