// SPDX-License-Identifier: GPL-2.0-or-later
// A drawing as the screen shows it: every shown object with the screen points
// the program derives from its model (truncated toward zero, as MapToScreen
// does), each keeping the model's depth beside it, and the strokes the
// program's renderer draws through them. Every picture korvel-cad makes starts
// from here, so they all show the pixels the program lights.
#pragma once

#include <string>
#include <vector>

#include "base/datamodel.h"
#include "drawing_scan.h"

// The work area of a screen whose largest coordinates are maxx and maxy: the
// menu bar and frame take the top 18 rows, the status line, frame and margin
// the bottom 28, the frame 4 columns at each side.
struct WorkArea {
    int left = 0, top = 0, right = -1, bottom = -1;  // edges included

    static WorkArea OfScreen(int maxx, int maxy);
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool Empty() const { return right < left || bottom < top; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

struct ScreenPoint {
    int x = 0;  // the screen point the program derives
    int y = 0;
    float z = 0.0f;  // the model's depth: smaller is nearer the viewer
};

struct ScreenObject {
    int number = 0;  // 1-based, in the order of the file and of the object list
    int ident = POINT_OBJECT;
    int per_side = 0;  // points in each ring of a spun object
    std::vector<ScreenPoint> points;
};

enum class StrokeKind { kLine, kPolygon, kRing, kMeridian, kPoint };

// One poly-line the renderer draws, by indexes into its object's points; a
// single index is one pixel (a point, or a polygon of one point).
struct Stroke {
    StrokeKind kind = StrokeKind::kLine;
    std::vector<int> indexes;
};

// The object as the screen has it. screen may be null: the points are then
// derived from the model as the program derives them.
ScreenObject ScreenObjectOf(int number, const OBJECT_TYPE& fields, const VECTOR3D_TYPE* model,
                            const VIEW_COORD_TYPE* screen);

// The objects of a drawing file on the screen it was saved on.
std::vector<ScreenObject> ScreenObjectsOf(const CadScan& scan);

// What the renderer draws for the object, in its order: a line; a polygon as
// one poly-line (closed when its last point is its first); a spun object's
// rings in the order of the profile, then one path through the same point of
// every ring, back to the first; points one pixel each. Kinds the program does
// not know draw nothing.
std::vector<Stroke> StrokesOf(const ScreenObject& object);

// True for a polygon of at least three corners whose last point lands where
// its first does, at the same depth: a flat face.
bool IsClosedPolygon(const ScreenObject& object);

const char* StrokeClass(StrokeKind kind);
