// SPDX-License-Identifier: GPL-2.0-or-later
// A drawing's strokes on a cairo surface, for korvel-cad's printed pages and
// its icons: the work area (or any region of the screen) fitted into a box at
// the 4:3 shape of the screen it was saved on, each stroke through the
// centres of the pixels the program lights.
#pragma once

#include <cairo.h>

#include <vector>

#include "screen_drawing.h"

class HiddenLineScene;

// Where a region of the screen lands on the surface. The screen is shown at
// 4:3 whatever its pixels, so a pixel of a 640 x 200 screen is 2.4 times as
// tall as wide.
struct Placement {
    double left = 0, top = 0, right = 0, bottom = 0;  // the region, in pixel edges
    double units_per_x = 1, units_per_y = 1;
    double surface_left = 0, surface_top = 0;

    double X(double x) const { return surface_left + (x - left) * units_per_x; }
    double Y(double y) const { return surface_top + (y - top) * units_per_y; }
    double Width() const { return (right - left) * units_per_x; }
    double Height() const { return (bottom - top) * units_per_y; }
};

// A region of the screen of a file saved with largest coordinates maxx and
// maxy, in pixel edges.
struct PixelRegion {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// The region as large as it fits in the box, centred there.
Placement FitRegion(const PixelRegion& region, int maxx, int maxy, double box_left, double box_top,
                    double box_width, double box_height);

// Every pixel the objects' points reach, or an empty region (right <= left)
// when they have none.
PixelRegion ExtentOf(const std::vector<ScreenObject>& objects);

// The objects' strokes in cr's current source, width, caps and joins; points
// as filled pixels. With a scene, only the runs of each stroke that are seen.
void StrokeObjects(cairo_t* cr, const std::vector<ScreenObject>& objects, const Placement& place,
                   const HiddenLineScene* scene);
