// SPDX-License-Identifier: GPL-2.0-or-later
#include "pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <limits>

#include "cairo_strokes.h"
#include "hidden_lines.h"
#include "screen_drawing.h"

namespace {

// 72 points to the inch over 25.4 millimetres to the inch, about 2.835.
constexpr double kPointsPerMm = 72.0 / 25.4;
// Ten millimetres, about 28.35 points; the title block is about 255.1 by 48.2 points with an
// 8.5-point gap above it.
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
    // A4's 210 x 297 mm and Letter's 8.5 x 11 inches, in points, portrait; landscape swaps the
    // sides.
    PageSize size = paper == Paper::kA4 ? PageSize{595.2756, 841.8898} : PageSize{612.0, 792.0};
    if (landscape) std::swap(size.width, size.height);
    return size;
}

// The work area, or with clipping off everything the strokes reach as well,
// fitted into the page above the title block and centred there.
Placement Place(const CadScan& scan, const std::vector<ScreenObject>& objects, bool clip,
                PageSize page) {
    // The region starts as the work area in pixel edges, with the inclusive right and bottom plus
    // one.
    const WorkArea work = WorkArea::OfScreen(scan.file_maxx, scan.file_maxy);
    PixelRegion region{static_cast<double>(work.left), static_cast<double>(work.top),
                       work.right + 1.0, work.bottom + 1.0};
    if (!clip || work.Empty()) {
        const PixelRegion reach = ExtentOf(objects);
        // An empty extent leaves the work area as it is.
        if (reach.right > reach.left) {
            region.left = std::min(region.left, reach.left);
            region.top = std::min(region.top, reach.top);
            region.right = std::max(region.right, reach.right);
            region.bottom = std::max(region.bottom, reach.bottom);
        }
    }
    // On A4 landscape the box is about 785.2 by 481.9 points: 841.9 less two margins, and 595.3
    // less two margins, the title block and its gap.
    const double box_w = page.width - 2 * kMargin;
    const double box_h = page.height - 2 * kMargin - kTitleHeight - kTitleGap;
    return FitRegion(region, scan.file_maxx, scan.file_maxy, kMargin, kMargin, box_w, box_h);
}

// Cairo takes UTF-8 only; a file name may hold any bytes.
std::string PrintableText(const std::string& text) {
    // Every byte outside printable ASCII becomes '?', so a two-byte UTF-8 letter shows as two
    // question marks.
    std::string shown;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        shown += (byte < 0x20 || byte >= 0x7F) ? '?' : c;
    }
    return shown;
}

// For example 639 and 479 give "640 x 480 (VGA)"; sizes without a name show only the numbers.
std::string ScreenName(int maxx, int maxy) {
    std::string size = std::to_string(maxx + 1) + " x " + std::to_string(maxy + 1);
    if (maxx == 639 && maxy == 479) return size + " (VGA)";
    if (maxx == 639 && maxy == 349) return size + " (EGA)";
    if (maxx == 639 && maxy == 199) return size + " (CGA)";
    return size;
}

// Writes one page per call onto the shared context; options_ is a reference, so the options must
// outlive the writer.
class PageWriter {
  public:
    PageWriter(cairo_t* cr, const PdfOptions& options) : cr_(cr), options_(options) {}

    void Page(const PdfDrawing& drawing, PageSize size) {
        const std::vector<ScreenObject> objects = ScreenObjectsOf(drawing.scan);
        const Placement place = Place(drawing.scan, objects, options_.clip, size);
        const double ink = options_.dark ? 1.0 : 0.0;
        // The save brackets the clip and pen settings, so the frame and title block are drawn
        // unclipped.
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
            // With clipping off the scene is given an empty work area instead of the screen's.
            const WorkArea region =
                options_.clip ? WorkArea::OfScreen(drawing.scan.file_maxx, drawing.scan.file_maxy)
                              : WorkArea{};
            const HiddenLineScene scene(objects, region);
            StrokeObjects(cr_, objects, place, &scene);
        } else {
            StrokeObjects(cr_, objects, place, nullptr);
        }
        cairo_restore(cr_);
        // The frame is drawn over the box's edge after the restore, so half its width falls
        // outside the clip.
        Frame(place);
        TitleBlock(drawing, place, size);
        cairo_show_page(cr_);
    }

  private:
    void Frame(const Placement& p) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_set_line_width(cr_, kFrameWidth);
        // Mitred joins give the frame square corners, unlike the round joins of the strokes.
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
        cairo_rectangle(cr_, p.X(p.left), p.Y(p.top), p.Width(), p.Height());
        cairo_stroke(cr_);
    }

    // Below the drawing, against its right edge: the file, the screen it was
    // saved on, what it holds and when it was written.
    void TitleBlock(const PdfDrawing& drawing, const Placement& p, PageSize size) {
        // The block's right edge meets the drawing's and its left stays a margin in from the page;
        // its top sits a gap below the drawing unless its bottom would then enter the lower
        // margin.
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
        // The name's baseline sits 0.8 of its size below the padding; each of the three lines then
        // moves 1.35 x 7.5 = 10.125 points down, ending about 43.3 points below the top, inside
        // the 48.2-point block.
        double baseline = top + pad + kNameSize * 0.8;
        cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr_, kNameSize);
        cairo_move_to(cr_, left + pad, baseline);
        // Only the name passes through PrintableText; the date lines are shown as the caller gave
        // them.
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

// The stream callback: each chunk of the PDF is appended to the output string in order.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Only the exact lowercase names match; on false *paper is left unchanged.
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
    // An ISO date's text sorts as its time does, and an empty one sorts first, so this keeps the
    // latest given; when none is given no date is set.
    for (const PdfDrawing& drawing : drawings) newest = std::max(newest, drawing.iso_date);
    if (!newest.empty()) {
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, newest.c_str());
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, newest.c_str());
    }
    // Only a single drawing gives the document a title.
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
    // Finishing writes the rest of the document into the string before its status is read.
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
