#include "svg_writer.h"

#include <cstdio>

namespace {

// The work area of a screen whose largest coordinates are maxx and maxy: the
// status line takes the bottom 16 rows, the frame 4 more and a margin 8.
constexpr int kWorkLeft = 4;
constexpr int kWorkTop = 18;
constexpr int kWorkRightMargin = 4;
constexpr int kWorkBottomMargin = 28;

std::string Coordinate(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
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

class Writer {
  public:
    explicit Writer(const std::vector<VECTOR3D_TYPE>& points) : points_(points) {}

    // A poly-line through the points at these indexes; id may be empty.
    std::string Polyline(const char* css_class, const std::string& id,
                         const std::vector<int>& indexes) const {
        std::string svg = std::string("<polyline class=\"") + css_class + "\"";
        if (!id.empty()) svg += " id=\"" + id + "\"";
        svg += " points=\"";
        for (size_t i = 0; i < indexes.size(); ++i) {
            if (i > 0) svg += ' ';
            svg += Point(indexes[i]);
        }
        return svg + "\"/>";
    }

    std::string Point(int index) const {
        return Coordinate(points_[index].x) + "," + Coordinate(points_[index].y);
    }

  private:
    const std::vector<VECTOR3D_TYPE>& points_;
};

std::vector<int> Range(int first, int count) {
    std::vector<int> indexes;
    for (int i = 0; i < count; ++i) indexes.push_back(first + i);
    return indexes;
}

std::string LineObject(const std::string& id, const CadRecord& record) {
    const VECTOR3D_TYPE& a = record.points[0];
    const VECTOR3D_TYPE& b = record.points[1];
    return "<line class=\"line\" id=\"" + id + "\" x1=\"" + Coordinate(a.x) + "\" y1=\"" +
           Coordinate(a.y) + "\" x2=\"" + Coordinate(b.x) + "\" y2=\"" + Coordinate(b.y) + "\"/>";
}

// Moved to the points from every lineto, the first going to the start point
// itself: a polygon of one point is one dot, and it is closed only when its
// last point is its first.
std::string PolygonObject(const std::string& id, const CadRecord& record) {
    const Writer writer(record.points);
    return writer.Polyline("polygon", id, Range(0, record.fields.NumPts));
}

// Every ring as an open poly-line in the order of the profile, then through
// the same point of every ring, back to the first ring.
std::string SpunObject(const std::string& id, const CadRecord& record) {
    const Writer writer(record.points);
    const int numpts = record.fields.NumPts;
    const int per_side = record.fields.PtsPerSide;
    std::string svg = "<g class=\"spin3d\" id=\"" + id + "\">";
    for (int first = 0; first < numpts; first += per_side) {
        svg += "\n      " + writer.Polyline("ring", "", Range(first, per_side));
    }
    for (int j = 0; j < per_side; ++j) {
        std::vector<int> meridian;
        for (int i = j; i < numpts; i += per_side) meridian.push_back(i);
        meridian.push_back(j);
        svg += "\n      " + writer.Polyline("meridian", "", meridian);
    }
    return svg + "\n    </g>";
}

// One pixel's square per point, drawn where the program puts the pixel.
std::string PointObject(const std::string& id, const CadRecord& record, const char* color) {
    std::string svg =
        "<g class=\"point\" id=\"" + id + "\" fill=\"" + color + "\" stroke=\"none\">";
    for (const VECTOR3D_TYPE& p : record.points) {
        svg += "<rect x=\"" + Coordinate(p.x - 0.5f) + "\" y=\"" + Coordinate(p.y - 0.5f) +
               "\" width=\"1\" height=\"1\"/>";
    }
    return svg + "</g>";
}

std::string ObjectSvg(int number, const CadRecord& record, const char* color) {
    const std::string id = "object-" + std::to_string(number);
    switch (record.fields.Ident) {
        case POINT_OBJECT:
            return PointObject(id, record, color);
        case LINE_OBJECT:
            return LineObject(id, record);
        case POLYGON_OBJECT:
            return PolygonObject(id, record);
        case SPIN3D_OBJECT:
            return SpunObject(id, record);
        default:
            return "<!-- object " + std::to_string(number) + ": " + KindName(record.fields.Ident) +
                   ", which the program does not draw -->";
    }
}

}  // namespace

std::string DrawingSvg(const CadScan& scan, const std::string& title, const SvgOptions& options) {
    const int width = scan.file_maxx + 1;
    const int height = scan.file_maxy + 1;
    const char* background = options.light ? "#ffffff" : "#000000";
    const char* ink = options.light ? "#000000" : "#ffffff";
    const int work_right = scan.file_maxx - kWorkRightMargin;
    const int work_bottom = scan.file_maxy - kWorkBottomMargin;
    const bool clip = options.clip && work_right >= kWorkLeft && work_bottom >= kWorkTop;

    const std::string size = std::to_string(width) + " " + std::to_string(height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + size + "\">\n";
    svg += "  <title>" + XmlText(title) + "</title>\n";
    if (clip) {
        svg += "  <defs><clipPath id=\"work-area\"><rect x=\"" + std::to_string(kWorkLeft) +
               "\" y=\"" + std::to_string(kWorkTop) + "\" width=\"" +
               std::to_string(work_right - kWorkLeft + 1) + "\" height=\"" +
               std::to_string(work_bottom - kWorkTop + 1) + "\"/></clipPath></defs>\n";
    }
    svg += "  <rect class=\"background\" x=\"0\" y=\"0\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" fill=\"" + background + "\"/>\n";
    // Pixel (x, y) covers the square from x to x + 1: shifting by half a pixel
    // puts every model point on the centre of the pixel the program lights.
    svg += "  <g class=\"drawing\"";
    if (clip) svg += " clip-path=\"url(#work-area)\"";
    svg += std::string(" fill=\"none\" stroke=\"") + ink +
           "\" stroke-width=\"1\" stroke-linecap=\"square\" stroke-linejoin=\"miter\"" +
           " shape-rendering=\"crispEdges\">\n";
    svg += "   <g transform=\"translate(0.5 0.5)\">\n";
    for (size_t i = 0; i < scan.entries.size(); ++i) {
        svg += "    " + ObjectSvg(static_cast<int>(i + 1), scan.entries[i].object, ink) + "\n";
    }
    svg += "   </g>\n  </g>\n</svg>\n";
    return svg;
}
