// SPDX-License-Identifier: GPL-2.0-or-later
// Hidden line removal for the drawing as the screen shows it.
//
// The view looks along z: x to the right, y down, z into the screen, so of two
// points on the same screen position the one with the smaller z is in front.
// Spun objects are surfaces: every quadrilateral between two neighbouring
// rings and two neighbouring meridians is an opaque facet seen from both sides
// (where a profile point lies on the axis it is a triangle). A closed polygon
// is an opaque flat face, inside by the even-odd rule. Open polygons, lines and
// points are wires: they can be hidden but hide nothing. A stroke is drawn
// where no face lies in front of it; a face never hides its own edges.
//
// Faces are placed on the screen points the program derives (so the strokes
// lie exactly on their edges) at the model's depth. "In front" allows for
// the screen's resolution: a face hides a point only when it lies nearer by
// more than the face's depth changes over half a pixel, so neither a face's
// own edge nor a stroke drawn across a flat drawing is ever lost.
#pragma once

#include <cstdint>
#include <vector>

#include "screen_drawing.h"

struct PathPoint {
    double x = 0.0;
    double y = 0.0;
};

// A run of a stroke that stays visible: a poly-line through the screen
// points it passes, starting and ending where it comes out from behind a face
// or where the stroke starts and ends. One point: a single visible pixel.
using VisibleRun = std::vector<PathPoint>;

class HiddenLineScene {
  public:
    // The faces of the objects. Only strokes and faces that reach region
    // matter; an empty region (the default) reaches everywhere.
    explicit HiddenLineScene(const std::vector<ScreenObject>& objects, WorkArea region = {});
    ~HiddenLineScene();
    HiddenLineScene(const HiddenLineScene&) = delete;
    HiddenLineScene& operator=(const HiddenLineScene&) = delete;

    // The visible runs of a stroke of objects[object], cut where it passes
    // behind a face.
    std::vector<VisibleRun> VisibleRuns(int object, const Stroke& stroke) const;

    // Which pixels of the area a stroke lights where it is seen: the pixels
    // the program's line drawing lights, tested against a depth buffer at the
    // screen's resolution. One byte a pixel of the area, row by row, 1 where
    // seen; of the pixels the program lit, the others are hidden.
    std::vector<uint8_t> SeenPixels(const WorkArea& area) const;

    int FaceCount() const;

    // SeenPixels passes over faces that lie behind everything already drawn
    // where they fall, and VisibleRuns over segments behind everything where
    // they run (by the depth buffer, so to within a pixel); false draws every
    // face and cuts every segment exactly (to show what this changes, and
    // what it saves).
    void PassOverCoveredFaces(bool pass_over) { pass_over_covered_ = pass_over; }

  private:
    struct Faces;
    // The screen's depth buffer over an area: per pixel the depth in front of
    // which a stroke is seen, and per tile of 8 x 8 pixels the farthest of them.
    struct DepthBuffer {
        WorkArea area;
        int tiles_x = 0;
        std::vector<float> nearest;
        std::vector<float> tile_far;
        // True when every pixel of the tiles the box from (x0, y0) to (x1, y1)
        // reaches inside the area shows a face nearer than z: a segment there
        // at depth z or farther is hidden.
        bool BehindEverything(int x0, int y0, int x1, int y1, float z) const;
    };
    DepthBuffer Depth(const WorkArea& area) const;
    std::vector<uint8_t> SeenPixelsIn(const WorkArea& area) const;

    const std::vector<ScreenObject>& objects_;
    Faces* faces_;
    bool pass_over_covered_ = true;
    // For the vector cut, over the region: segments behind everything there
    // are hidden without a search of the faces.
    mutable DepthBuffer coarse_;
    mutable bool coarse_made_ = false;
};

// The pixels the program's line drawing lights from (x1, y1) to (x2, y2),
// both ends included, in the order it lights them; visit(x, y, step, steps)
// gets the step along the line's longer axis and their count.
template <typename Visit>
void WalkLinePixels(int x1, int y1, int x2, int y2, Visit visit) {
    const int dx = x2 - x1, dy = y2 - y1;
    const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int major_len = x_major ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    const int minor_len = x_major ? (dy < 0 ? -dy : dy) : (dx < 0 ? -dx : dx);
    const int major_dir = (x_major ? dx >= 0 : dy >= 0) ? 1 : -1;
    const int minor_dir = (x_major ? dy >= 0 : dx >= 0) ? 1 : -1;
    int major = x_major ? x1 : y1;
    int minor = x_major ? y1 : x1;
    int error = major_len / 2;
    for (int step = 0; step <= major_len; ++step) {
        if (x_major) {
            visit(major, minor, step, major_len);
        } else {
            visit(minor, major, step, major_len);
        }
        error -= minor_len;
        if (error < 0) {
            minor += minor_dir;
            error += major_len;
        }
        major += major_dir;
    }
}
