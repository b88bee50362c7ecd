// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing objects as chains of versions: making, releasing, erasing, undoing and
// copying them; moving, scaling, rotating and spinning them; drawing them.
// A "slot" is any place that holds an object pointer: an element of the
// drawing's object list, or another object's Undo field. The operations that
// can fail return false after the failure was reported to the user.
#pragma once

#include <cstdint>

#include "base/datamodel.h"
#include "matrix3d/matrix3d.h"

// ---- Module state ------------------------------------------------------------

// What the engine has to tell the user; the shell shows it.
enum ENGINE_REPORT { REPORT_NO_MEMORY, REPORT_NO_UNDO, REPORT_TOO_LARGE, REPORT_NOT_FINITE };
using EngineReporter = void (*)(ENGINE_REPORT report);

struct ENGINE_STATE_TYPE {
    EngineReporter report = nullptr;  // null: reports go unseen
};
extern ENGINE_STATE_TYPE engine;

void ResetEngine();
void SetEngineReporter(EngineReporter reporter);

// ---- Versions and history ----------------------------------------------------

bool CreateObject(OBJECT_TYPE** curOb, int objectname, int numpts, int ptsperside, int transform);
void DestroyObject(OBJECT_TYPE** oldPtr);
void DeleteObject(OBJECT_TYPE* obPtr);
// Returns the version the caller must now store in the slot.
OBJECT_TYPE* UndoObject(OBJECT_TYPE* obPtr);
bool CopyObject(OBJECT_TYPE* oldPtr, OBJECT_TYPE** newPtr, float tx, float ty, float tz);

// ---- Transformations: each makes a new version in the slot, keeping the old one as Undo.

bool TranslateObject(OBJECT_TYPE** obPtr, float tx, float ty, float tz);
bool ScaleObject(OBJECT_TYPE** obPtr, float xscale, float yscale, float zscale);
// axis_op: OP_ROTATE_X, OP_ROTATE_Y or OP_ROTATE_Z; any other value copies unchanged.
bool RotateObject(OBJECT_TYPE** obPtr, int axis_op, float centerx, float centery, float centerz,
                  float degrees);
void ApplyTransform(const MATRIX3D_TYPE* xfrm, OBJECT_TYPE* obPtr, OBJECT_TYPE* newPos);
void CenterMinMaxObject(OBJECT_TYPE* obPtr);  // null is ignored
void MapToScreen(const VECTOR3D_TYPE* vec, VIEW_COORD_TYPE* scr);
// A model coordinate as a screen coordinate: truncated toward zero, held at
// the ends of the 16-bit range instead of wrapping, NaN as 0.
int16_t TruncToScreen(double value);

// ---- Spinning into 3-D. degree_step 0.0 selects 36 degrees.

bool Spin3dObject(OBJECT_TYPE** obPtr, float degree_step, VIEW_COORD_TYPE axis1,
                  VIEW_COORD_TYPE axis2);

// Rendering, clipped to the work area; leaves the whole-screen viewport selected.
void DrawObject(OBJECT_TYPE* obPtr, int color);  // null draws nothing
// Wipes obPtr in the background colour, then draws newPtr in colour 15.
void RedrawObject(OBJECT_TYPE* obPtr, OBJECT_TYPE* newPtr);
