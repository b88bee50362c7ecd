// SPDX-License-Identifier: GPL-2.0-or-later
#include "cairo_strokes.h"

#include <algorithm>
#include <limits>

#include "hidden_lines.h"

namespace {

// Pixel (x, y) covers the square from x to x + 1: a screen point is drawn
// at the centre of the pixel the program lights.
void MoveTo(cairo_t* cr, const Placement& p, double x, double y) {
    cairo_move_to(cr, p.X(x + 0.5), p.Y(y + 0.5));
}
void LineTo(cairo_t* cr, const Placement& p, double x, double y) {
    cairo_line_to(cr, p.X(x + 0.5), p.Y(y + 0.5));
}
// Fills the pixel's whole square instead of stroking it, so a point keeps its pixel size whatever
// the pen width. cairo_fill also clears the current path, which is why StrokeObjects strokes each
// object on its own.
void Pixel(cairo_t* cr, const Placement& p, double x, double y) {
    cairo_rectangle(cr, p.X(x), p.Y(y), p.units_per_x, p.units_per_y);
    cairo_fill(cr);
}

// One poly-line through the points; a single point is a dot, as a pen leaves
// it with round caps.
template <typename PointAt>
void PolyLine(cairo_t* cr, const Placement& p, size_t count, PointAt point_at) {
    // count must be at least 1, since point 0 is read before the loop. Every later point extends
    // the same path, which the caller strokes.
    const auto [x0, y0] = point_at(0);
    MoveTo(cr, p, x0, y0);
    // A one-point stroke becomes a zero-length segment back to itself, which cairo shows as a dot
    // only with round or square caps.
    if (count == 1) LineTo(cr, p, x0, y0);
    for (size_t i = 1; i < count; ++i) {
        const auto [x, y] = point_at(i);
        LineTo(cr, p, x, y);
    }
}

void WholeObject(cairo_t* cr, const ScreenObject& object, const Placement& p) {
    for (const Stroke& stroke : StrokesOf(object)) {
        auto point_at = [&](size_t i) {
            const ScreenPoint& point = object.points[static_cast<size_t>(stroke.indexes[i])];
            return std::pair<double, double>(point.x, point.y);
        };
        if (stroke.kind == StrokeKind::kPoint) {
            const auto [x, y] = point_at(0);
            Pixel(cr, p, x, y);
            continue;
        }
        PolyLine(cr, p, stroke.indexes.size(), point_at);
    }
}

// Like WholeObject, but only the runs the scene reports seen. index must be the object's position
// in the list the scene was built from, as StrokeObjects passes it. A wholly hidden stroke adds
// nothing.
void SeenParts(cairo_t* cr, const HiddenLineScene& scene, int index, const ScreenObject& object,
               const Placement& p) {
    for (const Stroke& stroke : StrokesOf(object)) {
        for (const VisibleRun& run : scene.VisibleRuns(index, stroke)) {
            if (stroke.kind == StrokeKind::kPoint) {
                Pixel(cr, p, run[0].x, run[0].y);
                continue;
            }
            PolyLine(cr, p, run.size(),
                     [&](size_t i) { return std::pair<double, double>(run[i].x, run[i].y); });
        }
    }
}

}  // namespace

Placement FitRegion(const PixelRegion& region, int maxx, int maxy, double box_left, double box_top,
                    double box_width, double box_height) {
    Placement p;
    p.left = region.left;
    p.top = region.top;
    p.right = region.right;
    p.bottom = region.bottom;
    // The whole screen measures 4 by 3 whatever its pixels. For 640 x 200 fitted whole into a 400
    // x 400 box: scale is min(100, 133.3) = 100, a pixel is 0.625 by 1.5 units, the picture is 400
    // x 300, and surface_top is 50.
    const double pixel_w = 4.0 / (maxx + 1);
    const double pixel_h = 3.0 / (maxy + 1);
    // The floor keeps an empty or one-pixel-thin region from dividing by zero; the scale then
    // grows very large instead.
    const double shape_w = std::max((p.right - p.left) * pixel_w, 1e-9);
    const double shape_h = std::max((p.bottom - p.top) * pixel_h, 1e-9);
    const double scale = std::min(box_width / shape_w, box_height / shape_h);
    p.units_per_x = scale * pixel_w;
    p.units_per_y = scale * pixel_h;
    p.surface_left = box_left + (box_width - p.Width()) / 2;
    p.surface_top = box_top + (box_height - p.Height()) / 2;
    return p;
}

PixelRegion ExtentOf(const std::vector<ScreenObject>& objects) {
    constexpr double kFar = std::numeric_limits<double>::max();
    // Starts inverted so the first point sets all four sides. The +1 takes in each pixel's far
    // edge, so a lone point at (3, 5) spans 3 to 4 and 5 to 6. With no points right stays below
    // left, and the empty region is returned.
    PixelRegion extent{kFar, kFar, -kFar, -kFar};
    for (const ScreenObject& object : objects) {
        for (const ScreenPoint& point : object.points) {
            extent.left = std::min(extent.left, static_cast<double>(point.x));
            extent.top = std::min(extent.top, static_cast<double>(point.y));
            extent.right = std::max(extent.right, point.x + 1.0);
            extent.bottom = std::max(extent.bottom, point.y + 1.0);
        }
    }
    if (extent.right < extent.left) return {};
    return extent;
}

void StrokeObjects(cairo_t* cr, const std::vector<ScreenObject>& objects, const Placement& place,
                   const HiddenLineScene* scene) {
    for (size_t i = 0; i < objects.size(); ++i) {
        if (scene) {
            SeenParts(cr, *scene, static_cast<int>(i), objects[i], place);
        } else {
            WholeObject(cr, objects[i], place);
        }
        // Object by object, so a point's fill never takes up another's lines.
        cairo_stroke(cr);
    }
}
