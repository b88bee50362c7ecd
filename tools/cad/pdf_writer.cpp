#include "pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <limits>

#include "hidden_lines.h"
#include "screen_drawing.h"

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kMargin = 10.0 * kPointsPerMm;
constexpr double kTitleWidth = 90.0 * kPointsPerMm;
constexpr double kTitleHeight = 17.0 * kPointsPerMm;
constexpr double kTitleGap = 3.0 * kPointsPerMm;
// A fine pen for the drawing, a broader one for the frames.
constexpr double kLineWidth = 0.35;
constexpr double kFrameWidth = 0.7;
constexpr double kTextSize = 7.5;
constexpr double kNameSize = 9.0;

struct PageSize {
    double width, height;  // points
};

PageSize SizeOf(Paper paper, bool landscape) {
    PageSize size = paper == Paper::kA4 ? PageSize{595.2756, 841.8898} : PageSize{612.0, 792.0};
    if (landscape) std::swap(size.width, size.height);
    return size;
}

// Where the drawing lands on the page. The screen is shown at 4:3 whatever
// its pixels, so a pixel of a 640 x 200 screen is 2.4 times as tall as wide.
struct Placement {
    double left = 0, top = 0, right = 0, bottom = 0;  // the region, in pixel edges
    double points_per_x = 1, points_per_y = 1;
    double page_left = 0, page_top = 0;

    double X(double x) const { return page_left + (x - left) * points_per_x; }
    double Y(double y) const { return page_top + (y - top) * points_per_y; }
    double Width() const { return (right - left) * points_per_x; }
    double Height() const { return (bottom - top) * points_per_y; }
};

// The work area, or with clipping off everything the strokes reach as well,
// fitted into the page above the title block and centred there.
Placement Place(const CadScan& scan, const std::vector<ScreenObject>& objects, bool clip,
                PageSize page) {
    const WorkArea work = WorkArea::OfScreen(scan.file_maxx, scan.file_maxy);
    Placement p;
    p.left = work.left;
    p.top = work.top;
    p.right = work.right + 1;
    p.bottom = work.bottom + 1;
    if (!clip || work.Empty()) {
        for (const ScreenObject& object : objects) {
            for (const ScreenPoint& point : object.points) {
                p.left = std::min(p.left, static_cast<double>(point.x));
                p.top = std::min(p.top, static_cast<double>(point.y));
                p.right = std::max(p.right, point.x + 1.0);
                p.bottom = std::max(p.bottom, point.y + 1.0);
            }
        }
    }
    const double pixel_w = 4.0 / (scan.file_maxx + 1);
    const double pixel_h = 3.0 / (scan.file_maxy + 1);
    const double shape_w = std::max((p.right - p.left) * pixel_w, 1e-9);
    const double shape_h = std::max((p.bottom - p.top) * pixel_h, 1e-9);
    const double box_w = page.width - 2 * kMargin;
    const double box_h = page.height - 2 * kMargin - kTitleHeight - kTitleGap;
    const double scale = std::min(box_w / shape_w, box_h / shape_h);
    p.points_per_x = scale * pixel_w;
    p.points_per_y = scale * pixel_h;
    p.page_left = kMargin + (box_w - p.Width()) / 2;
    p.page_top = kMargin + (box_h - p.Height()) / 2;
    return p;
}

// Cairo takes UTF-8 only; a file name may hold any bytes.
std::string PrintableText(const std::string& text) {
    std::string shown;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        shown += (byte < 0x20 || byte >= 0x7F) ? '?' : c;
    }
    return shown;
}

std::string ScreenName(int maxx, int maxy) {
    std::string size = std::to_string(maxx + 1) + " x " + std::to_string(maxy + 1);
    if (maxx == 639 && maxy == 479) return size + " (VGA)";
    if (maxx == 639 && maxy == 349) return size + " (EGA)";
    if (maxx == 639 && maxy == 199) return size + " (CGA)";
    return size;
}

class PageWriter {
  public:
    PageWriter(cairo_t* cr, const PdfOptions& options) : cr_(cr), options_(options) {}

    void Page(const PdfDrawing& drawing, PageSize size) {
        const std::vector<ScreenObject> objects = ScreenObjectsOf(drawing.scan);
        const Placement place = Place(drawing.scan, objects, options_.clip, size);
        const double ink = options_.dark ? 1.0 : 0.0;
        cairo_save(cr_);
        if (options_.dark) {
            cairo_set_source_rgb(cr_, 0, 0, 0);
            cairo_rectangle(cr_, place.X(place.left), place.Y(place.top), place.Width(),
                            place.Height());
            cairo_fill(cr_);
        }
        cairo_rectangle(cr_, place.X(place.left), place.Y(place.top), place.Width(),
                        place.Height());
        cairo_clip(cr_);
        cairo_set_source_rgb(cr_, ink, ink, ink);
        cairo_set_line_width(cr_, kLineWidth);
        // Round ends, as a pen leaves them: a stroke of one point is a dot.
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        if (options_.hidden) {
            const WorkArea region =
                options_.clip ? WorkArea::OfScreen(drawing.scan.file_maxx, drawing.scan.file_maxy)
                              : WorkArea{};
            const HiddenLineScene scene(objects, region);
            for (size_t i = 0; i < objects.size(); ++i)
                VisibleObject(scene, static_cast<int>(i), objects[i], place);
        } else {
            for (const ScreenObject& object : objects) Object(object, place);
        }
        cairo_restore(cr_);
        Frame(place);
        TitleBlock(drawing, place, size);
        cairo_show_page(cr_);
    }

  private:
    // Pixel (x, y) covers the square from x to x + 1: a screen point is drawn
    // at the centre of the pixel the program lights.
    void MoveTo(const Placement& p, double x, double y) {
        cairo_move_to(cr_, p.X(x + 0.5), p.Y(y + 0.5));
    }
    void LineTo(const Placement& p, double x, double y) {
        cairo_line_to(cr_, p.X(x + 0.5), p.Y(y + 0.5));
    }
    void Pixel(const Placement& p, double x, double y) {
        cairo_rectangle(cr_, p.X(x), p.Y(y), p.points_per_x, p.points_per_y);
    }

    void Object(const ScreenObject& object, const Placement& p) {
        for (const Stroke& stroke : StrokesOf(object)) {
            const ScreenPoint& first = object.points[static_cast<size_t>(stroke.indexes[0])];
            if (stroke.kind == StrokeKind::kPoint) {
                Pixel(p, first.x, first.y);
                cairo_fill(cr_);
                continue;
            }
            MoveTo(p, first.x, first.y);
            if (stroke.indexes.size() == 1) LineTo(p, first.x, first.y);
            for (size_t i = 1; i < stroke.indexes.size(); ++i) {
                const ScreenPoint& next = object.points[static_cast<size_t>(stroke.indexes[i])];
                LineTo(p, next.x, next.y);
            }
        }
        cairo_stroke(cr_);
    }

    void VisibleObject(const HiddenLineScene& scene, int index, const ScreenObject& object,
                       const Placement& p) {
        for (const Stroke& stroke : StrokesOf(object)) {
            for (const VisibleRun& run : scene.VisibleRuns(index, stroke)) {
                if (stroke.kind == StrokeKind::kPoint) {
                    Pixel(p, run[0].x, run[0].y);
                    cairo_fill(cr_);
                    continue;
                }
                MoveTo(p, run[0].x, run[0].y);
                if (run.size() == 1) LineTo(p, run[0].x, run[0].y);
                for (size_t i = 1; i < run.size(); ++i) LineTo(p, run[i].x, run[i].y);
            }
        }
        cairo_stroke(cr_);
    }

    void Frame(const Placement& p) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_set_line_width(cr_, kFrameWidth);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
        cairo_rectangle(cr_, p.X(p.left), p.Y(p.top), p.Width(), p.Height());
        cairo_stroke(cr_);
    }

    // Below the drawing, against its right edge: the file, the screen it was
    // saved on, what it holds and when it was written.
    void TitleBlock(const PdfDrawing& drawing, const Placement& p, PageSize size) {
        const double right = p.X(p.right);
        const double left = std::max(kMargin, right - kTitleWidth);
        const double top =
            std::min(p.Y(p.bottom) + kTitleGap, size.height - kMargin - kTitleHeight);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_set_line_width(cr_, kFrameWidth);
        cairo_rectangle(cr_, left, top, right - left, kTitleHeight);
        cairo_stroke(cr_);

        const int count = drawing.scan.file_totalrecords;
        std::string contents = std::to_string(count) + (count == 1 ? " object" : " objects");
        if (options_.hidden) contents += ", hidden lines removed";
        const std::string lines[] = {
            "Saved on a " + ScreenName(drawing.scan.file_maxx, drawing.scan.file_maxy) + " screen",
            contents,
            drawing.date.empty() ? std::string("File date unknown") : "File dated " + drawing.date,
        };
        const double pad = 2.0 * kPointsPerMm;
        double baseline = top + pad + kNameSize * 0.8;
        cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr_, kNameSize);
        cairo_move_to(cr_, left + pad, baseline);
        cairo_show_text(cr_, PrintableText(drawing.name).c_str());
        cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, kTextSize);
        for (const std::string& line : lines) {
            baseline += kTextSize * 1.35;
            cairo_move_to(cr_, left + pad, baseline);
            cairo_show_text(cr_, line.c_str());
        }
    }

    cairo_t* cr_;
    const PdfOptions& options_;
};

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool PaperForName(const std::string& name, Paper* paper) {
    if (name == "a4") {
        *paper = Paper::kA4;
    } else if (name == "letter") {
        *paper = Paper::kLetter;
    } else {
        return false;
    }
    return true;
}

bool DrawingsPdf(const std::vector<PdfDrawing>& drawings, const PdfOptions& options,
                 std::string* pdf, std::string* error) {
    pdf->clear();
    const PageSize size = SizeOf(options.paper, options.landscape);
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(AppendBytes, pdf, size.width, size.height);
    // The document's dates are the drawings' own, newest first, so printing
    // the same files again gives the same bytes.
    std::string newest;
    for (const PdfDrawing& drawing : drawings) newest = std::max(newest, drawing.iso_date);
    if (!newest.empty()) {
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, newest.c_str());
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, newest.c_str());
    }
    if (drawings.size() == 1) {
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                       PrintableText(drawings[0].name).c_str());
    }
    if (!options.creator.empty()) {
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR,
                                       options.creator.c_str());
    }
    cairo_t* cr = cairo_create(surface);
    PageWriter writer(cr, options);
    for (const PdfDrawing& drawing : drawings) writer.Page(drawing, size);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = std::string("the PDF could not be made: ") + cairo_status_to_string(status);
        pdf->clear();
        return false;
    }
    return true;
}
