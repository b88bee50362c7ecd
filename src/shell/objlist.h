// SPDX-License-Identifier: GPL-2.0-or-later
// The object list as a whole: slots for new objects, releasing everything, picking
// an object by pointing at it, redrawing, filling a new object from screen points
// and framing the selected object.
#pragma once

#include "base/datamodel.h"

// Index of an empty slot, already counted in Si.TotalActiveObjects; -1 when the
// list cannot grow (reported).
int GetObjectIndex();
void DestroyAllObjects();
// A drawing read on its own (into its own list, see ReadDrawingFile) joins the
// drawing; other is left empty. ReplaceObjects destroys every object of the
// drawing first and takes other's list as it is, so it cannot fail.
// AdoptObjects puts other's objects into the drawing's empty slots first, then
// at the end of the list; when the list cannot grow it reports it and moves
// nothing, and both drawings stay as they were.
void ReplaceObjects(SYSINFO_TYPE* other);
bool AdoptObjects(SYSINFO_TYPE* other);
// Destroys every object of a drawing kept apart and releases its list.
void DiscardObjects(SYSINFO_TYPE* other);
// Index of the picked object, or -1 when the user cancelled.
int SelectObject(const char* msg);
void RedrawDisplay(int color);
void InizObject(OBJECT_TYPE* obPtr, int totalPts, const VIEW_COORD_TYPE* sPtr);
// XOR frame (and centre mark when showcenter is 1); a second identical call removes it.
void FrameObject(OBJECT_TYPE* obPtr, int showcenter);
