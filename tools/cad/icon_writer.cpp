// SPDX-License-Identifier: GPL-2.0-or-later
#include "icon_writer.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "cairo_strokes.h"
#include "hidden_lines.h"
#include "screen_drawing.h"

namespace {

// The tile leaves a margin, as desktop icons do, so it sits beside other
// icons at the same visual size; the drawing leaves a wider one inside it.
constexpr double kTileMargin = 1.0 / 32;
// At 256 pixels the corners get a radius of about 41.
constexpr double kCornerRadius = 0.16;
// At 256 pixels the drawing's box runs from about 43.5 to 212.5 on both axes.
constexpr double kDrawingInset = 0.17;

// Cairo's write callback for both output kinds: the closure is the output string, and each chunk
// is appended in order.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Traces a square with its top-left corner at (left, left) as four quarter arcs clockwise from the
// top right; the new sub-path keeps the first arc from joining an earlier point.
void RoundedSquare(cairo_t* cr, double left, double side, double radius) {
    const double right = left + side;
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - radius, left + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, right - radius, right - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, left + radius, right - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, left + radius, left + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The objects that reach the work area, clipped to it as the screen clips them.
PixelRegion ShownRegion(const CadScan& scan, const std::vector<ScreenObject>& objects) {
    // The work area's edges are inclusive and the region's right and bottom are not, hence the
    // added one; with no work area the extent is kept whole.
    const WorkArea work = WorkArea::OfScreen(scan.file_maxx, scan.file_maxy);
    PixelRegion region = ExtentOf(objects);
    if (!work.Empty()) {
        region.left = std::max(region.left, static_cast<double>(work.left));
        region.top = std::max(region.top, static_cast<double>(work.top));
        region.right = std::min(region.right, work.right + 1.0);
        region.bottom = std::min(region.bottom, work.bottom + 1.0);
    }
    return region;
}

void DrawIcon(cairo_t* cr, const CadScan& scan, const IconOptions& options) {
    const double size = options.size;
    // At 256 pixels the tile starts at 8 and is 240 wide.
    const double tile_left = size * kTileMargin;
    const double tile_side = size - 2 * tile_left;
    // The screen's black, framed in the light blue of the program's boxes.
    const double frame = std::max(1.0, size / 48);
    // A stroke straddles its path, so setting the path in by half the frame puts the frame's outer
    // edge on the tile's edge; at 256 pixels the frame is about 5.3 wide.
    RoundedSquare(cr, tile_left + frame / 2, tile_side - frame, size * kCornerRadius);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0x55 / 255.0, 0x55 / 255.0, 1.0);
    cairo_set_line_width(cr, frame);
    cairo_stroke(cr);

    const std::vector<ScreenObject> objects = ScreenObjectsOf(scan);
    const PixelRegion region = ShownRegion(scan, objects);
    // Nothing shown leaves the bare tile, which is still returned as the icon.
    if (region.right <= region.left || region.bottom <= region.top) return;
    const double inset = size * kDrawingInset;
    const Placement place = FitRegion(region, scan.file_maxx, scan.file_maxy, inset, inset,
                                      size - 2 * inset, size - 2 * inset);
    cairo_save(cr);
    // Strokes reaching past the fitted box are cut at the tile's square, not its rounded outline.
    cairo_rectangle(cr, tile_left, tile_left, tile_side, tile_side);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    // Lines that stay visible at 16 pixels and do not clog at 256.
    cairo_set_line_width(cr, std::clamp(size / 110, 1.0, 4.0));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (options.hidden) {
        const HiddenLineScene scene(objects, WorkArea::OfScreen(scan.file_maxx, scan.file_maxy));
        StrokeObjects(cr, objects, place, &scene);
    } else {
        StrokeObjects(cr, objects, place, nullptr);
    }
    cairo_restore(cr);
}

}  // namespace

bool DrawingIcon(const CadScan& scan, const IconOptions& options, std::string* icon,
                 std::string* error) {
    icon->clear();
    cairo_surface_t* surface = nullptr;
    if (options.format == IconFormat::kSvg) {
        surface =
            cairo_svg_surface_create_for_stream(AppendBytes, icon, options.size, options.size);
        // Pixels as the unit make the SVG's nominal size the requested one.
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    } else {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, options.size, options.size);
    }
    cairo_t* cr = cairo_create(surface);
    DrawIcon(cr, scan, options);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_status_t status = cairo_surface_status(surface);
    // The PNG is encoded only from a surface that drew without error.
    if (options.format == IconFormat::kPng && status == CAIRO_STATUS_SUCCESS) {
        status = cairo_surface_write_to_png_stream(surface, AppendBytes, icon);
    }
    // Finishing flushes any output the stream still holds, so the status is read again, keeping
    // any earlier error.
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS || icon->empty()) {
        *error = std::string("the icon could not be made: ") + cairo_status_to_string(status);
        // The caller never receives a partial icon.
        icon->clear();
        return false;
    }
    return true;
}
