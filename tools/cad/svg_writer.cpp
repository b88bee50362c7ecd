// SPDX-License-Identifier: GPL-2.0-or-later
#include "svg_writer.h"

#include <cstdio>

#include "hidden_lines.h"
#include "screen_drawing.h"

namespace {

std::string Coordinate(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string number = text;
    // 100.000 reads better as 100, 0.500 as 0.5.
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    if (number == "-0") number = "0";
    return number;
}

std::string XmlText(const std::string& text) {
    std::string xml;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&') {
            xml += "&amp;";
        } else if (c == '<') {
            xml += "&lt;";
        } else if (c == '>') {
            xml += "&gt;";
        } else if (c == '"') {
            xml += "&quot;";
        } else if (byte < 0x20 || byte >= 0x80) {
            // Keeps the document valid whatever bytes the file name holds.
            xml += '?';
        } else {
            xml += c;
        }
    }
    return xml;
}

std::string PointText(const ScreenPoint& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// A poly-line through the points at these indexes; id may be empty.
std::string Polyline(const ScreenObject& object, const char* css_class, const std::string& id,
                     const std::vector<int>& indexes) {
    std::string svg = std::string("<polyline class=\"") + css_class + "\"";
    if (!id.empty()) svg += " id=\"" + id + "\"";
    svg += " points=\"";
    for (size_t i = 0; i < indexes.size(); ++i) {
        if (i > 0) svg += ' ';
        svg += PointText(object.points[static_cast<size_t>(indexes[i])]);
    }
    return svg + "\"/>";
}

std::string LineObject(const std::string& id, const ScreenObject& object) {
    const ScreenPoint& a = object.points[0];
    const ScreenPoint& b = object.points[1];
    return "<line class=\"line\" id=\"" + id + "\" x1=\"" + std::to_string(a.x) + "\" y1=\"" +
           std::to_string(a.y) + "\" x2=\"" + std::to_string(b.x) + "\" y2=\"" +
           std::to_string(b.y) + "\"/>";
}

// One pixel's square, drawn where the program puts the pixel.
std::string PixelSquare(double x, double y) {
    return "<rect x=\"" + Coordinate(x - 0.5) + "\" y=\"" + Coordinate(y - 0.5) +
           "\" width=\"1\" height=\"1\"/>";
}

std::string PointObject(const std::string& id, const ScreenObject& object, const char* color) {
    std::string svg =
        "<g class=\"point\" id=\"" + id + "\" fill=\"" + color + "\" stroke=\"none\">";
    for (const ScreenPoint& p : object.points) svg += PixelSquare(p.x, p.y);
    return svg + "</g>";
}

// Every ring as an open poly-line in the order of the profile, then through
// the same point of every ring, back to the first ring.
std::string SpunObject(const std::string& id, const ScreenObject& object) {
    std::string svg = "<g class=\"spin3d\" id=\"" + id + "\">";
    for (const Stroke& stroke : StrokesOf(object)) {
        svg += "\n      " + Polyline(object, StrokeClass(stroke.kind), "", stroke.indexes);
    }
    return svg + "\n    </g>";
}

// Moved to the points from every lineto, the first going to the start point
// itself: a polygon of one point is one dot, and it is closed only when its
// last point is its first.
std::string ObjectSvg(const ScreenObject& object, const char* color) {
    const std::string id = "object-" + std::to_string(object.number);
    switch (object.ident) {
        case POINT_OBJECT:
            return PointObject(id, object, color);
        case LINE_OBJECT:
            return LineObject(id, object);
        case POLYGON_OBJECT: {
            std::vector<int> all;
            for (int i = 0; i < static_cast<int>(object.points.size()); ++i) all.push_back(i);
            return Polyline(object, "polygon", id, all);
        }
        case SPIN3D_OBJECT:
            return SpunObject(id, object);
        default:
            return "<!-- object " + std::to_string(object.number) + ": " + KindName(object.ident) +
                   ", which the program does not draw -->";
    }
}

// The visible runs of the strokes as one path: each run a sub-path, a run of
// one point a pixel-sized dot (a zero-length sub-path gets the square cap).
std::string PathData(const std::vector<VisibleRun>& runs) {
    std::string d;
    auto point = [&d](const char* command, const PathPoint& p) {
        d += command;
        d += Coordinate(p.x);
        d += ' ';
        d += Coordinate(p.y);
    };
    for (const VisibleRun& run : runs) {
        point(d.empty() ? "M" : " M", run[0]);
        if (run.size() == 1) d += "h0";
        for (size_t i = 1; i < run.size(); ++i) point(" L", run[i]);
    }
    return d;
}

std::string VisiblePath(const char* css_class, const std::string& id,
                        const std::vector<VisibleRun>& runs) {
    std::string svg = std::string("<path class=\"") + css_class + "\"";
    if (!id.empty()) svg += " id=\"" + id + "\"";
    return svg + " d=\"" + PathData(runs) + "\"/>";
}

// The object with its strokes cut where they pass behind a face: every
// poly-line a path of its visible runs (empty when nothing of it is seen),
// points only where they are seen.
std::string VisibleObjectSvg(const HiddenLineScene& scene, int index, const ScreenObject& object,
                             const char* color) {
    const std::string id = "object-" + std::to_string(object.number);
    const std::vector<Stroke> strokes = StrokesOf(object);
    switch (object.ident) {
        case POINT_OBJECT: {
            std::string svg =
                "<g class=\"point\" id=\"" + id + "\" fill=\"" + color + "\" stroke=\"none\">";
            for (const Stroke& stroke : strokes) {
                for (const VisibleRun& run : scene.VisibleRuns(index, stroke))
                    svg += PixelSquare(run[0].x, run[0].y);
            }
            return svg + "</g>";
        }
        case LINE_OBJECT:
        case POLYGON_OBJECT: {
            std::vector<VisibleRun> runs;
            for (const Stroke& stroke : strokes) {
                for (VisibleRun& run : scene.VisibleRuns(index, stroke)) runs.push_back(run);
            }
            return VisiblePath(object.ident == LINE_OBJECT ? "line" : "polygon", id, runs);
        }
        case SPIN3D_OBJECT: {
            std::string svg = "<g class=\"spin3d\" id=\"" + id + "\">";
            for (const Stroke& stroke : strokes) {
                svg += "\n      " +
                       VisiblePath(StrokeClass(stroke.kind), "", scene.VisibleRuns(index, stroke));
            }
            return svg + "\n    </g>";
        }
        default:
            return ObjectSvg(object, color);
    }
}

}  // namespace

std::string DrawingSvg(const CadScan& scan, const std::string& title, const SvgOptions& options) {
    const int width = scan.file_maxx + 1;
    const int height = scan.file_maxy + 1;
    const char* background = options.light ? "#ffffff" : "#000000";
    const char* ink = options.light ? "#000000" : "#ffffff";
    const WorkArea work = WorkArea::OfScreen(scan.file_maxx, scan.file_maxy);
    const bool clip = options.clip && !work.Empty();

    const std::string size = std::to_string(width) + " " + std::to_string(height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + size + "\">\n";
    svg += "  <title>" + XmlText(title) + "</title>\n";
    if (clip) {
        svg += "  <defs><clipPath id=\"work-area\"><rect x=\"" + std::to_string(work.left) +
               "\" y=\"" + std::to_string(work.top) + "\" width=\"" + std::to_string(work.Width()) +
               "\" height=\"" + std::to_string(work.Height()) + "\"/></clipPath></defs>\n";
    }
    svg += "  <rect class=\"background\" x=\"0\" y=\"0\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" fill=\"" + background + "\"/>\n";
    // Pixel (x, y) covers the square from x to x + 1: shifting by half a pixel
    // puts every screen point on the centre of the pixel the program lights.
    svg += "  <g class=\"drawing\"";
    if (clip) svg += " clip-path=\"url(#work-area)\"";
    svg += std::string(" fill=\"none\" stroke=\"") + ink +
           "\" stroke-width=\"1\" stroke-linecap=\"square\" stroke-linejoin=\"miter\"" +
           " shape-rendering=\"crispEdges\">\n";
    svg += "   <g transform=\"translate(0.5 0.5)\">\n";
    const std::vector<ScreenObject> objects = ScreenObjectsOf(scan);
    if (options.hidden) {
        const HiddenLineScene scene(objects, clip ? work : WorkArea{});
        for (size_t i = 0; i < objects.size(); ++i) {
            svg += "    " + VisibleObjectSvg(scene, static_cast<int>(i), objects[i], ink) + "\n";
        }
    } else {
        for (const ScreenObject& object : objects) svg += "    " + ObjectSvg(object, ink) + "\n";
    }
    svg += "   </g>\n  </g>\n</svg>\n";
    return svg;
}
