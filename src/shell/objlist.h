// The object list as a whole: slots for new objects, releasing everything, picking
// an object by pointing at it, redrawing, filling a new object from screen points
// and framing the selected object.
#pragma once

#include "base/datamodel.h"

// Index of an empty slot, already counted in Si.TotalActiveObjects; -1 when the
// list cannot grow (reported).
int GetObjectIndex();
void DestroyAllObjects();
// Index of the picked object, or -1 when the user cancelled.
int SelectObject(const char* msg);
void RedrawDisplay(int color);
void InizObject(OBJECT_TYPE* obPtr, int totalPts, const VIEW_COORD_TYPE* sPtr);
// XOR frame (and centre mark when showcenter is 1); a second identical call removes it.
void FrameObject(OBJECT_TYPE* obPtr, int showcenter);
