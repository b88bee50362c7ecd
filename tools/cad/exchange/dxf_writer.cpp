// SPDX-License-Identifier: GPL-2.0-or-later
#include "dxf_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "dl_dxf.h"

namespace {

// dxflib writes only to a file of its own; this writer collects the same
// groups in memory, so the output can go to standard output or replace a
// file in one step. Numbers are written with the fewest digits that read
// back as the same double, so coordinates survive the trip exactly.
class TextDxfWriter : public DL_WriterA {
  public:
    TextDxfWriter() : DL_WriterA("", DL_Codes::AC1015) {}

    void dxfReal(int gc, double value) const override {
        // Room for the longest fixed-point double there is (about 330 digits).
        char digits[512];
        const auto result =
            std::to_chars(digits, digits + sizeof digits - 2, std::isfinite(value) ? value : 0.0,
                          std::chars_format::fixed);
        char* end = result.ptr;
        if (std::find(digits, end, '.') == end) {
            *end++ = '.';
            *end++ = '0';
        }
        Group(gc, std::string_view(digits, static_cast<size_t>(end - digits)));
    }
    void dxfInt(int gc, int value) const override { Group(gc, std::to_string(value)); }
    void dxfHex(int gc, int value) const override {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, 16);
        std::string hex(digits, result.ptr);
        std::transform(hex.begin(), hex.end(), hex.begin(), ::toupper);
        Group(gc, hex);
    }
    void dxfString(int gc, const char* value) const override { Group(gc, value); }
    void dxfString(int gc, const std::string& value) const override { Group(gc, value); }

    std::string& text() const { return text_; }

  private:
    // Group codes are right-aligned in three places, as AutoCAD writes them.
    void Group(int gc, std::string_view value) const {
        std::string code = std::to_string(gc);
        if (code.size() < 3) text_.append(3 - code.size(), ' ');
        text_ += code;
        text_ += '\n';
        text_ += value;
        text_ += '\n';
    }

    mutable std::string text_;
};

struct Point3 {
    double x, y, z;
};

constexpr int kLayerColor = 7;  // white on a dark screen, black on paper

struct LayerName {
    int kind;
    const char* name;
};
constexpr LayerName kLayers[] = {
    {LINE_OBJECT, "LINE"},
    {POLYGON_OBJECT, "POLYGON"},
    {POINT_OBJECT, "POINT"},
    {SPIN3D_OBJECT, "SPIN3D"},
};

// Polyline and vertex flags of the DXF reference.
constexpr int kPolylineClosed = 1;
constexpr int kPolyline3d = 8;
constexpr int kPolygonMesh = 16;
constexpr int kVertex3d = 32;
constexpr int kVertexMesh = 64;

class DxfBuilder {
  public:
    explicit DxfBuilder(const ExchangeDrawing& drawing) : drawing_(drawing) {}

    DxfExport Build() {
        DxfExport result;
        Header();
        Tables();
        Blocks();
        writer_.sectionEntities();
        for (size_t i = 0; i < drawing_.objects.size(); ++i) {
            if (!Object(static_cast<int>(i + 1), drawing_.objects[i])) ++result.left_out;
        }
        writer_.sectionEnd();
        dxf_.writeObjects(writer_);
        dxf_.writeObjectsEnd(writer_);
        writer_.dxfEOF();
        result.text = std::move(writer_.text());
        return result;
    }

  private:
    Point3 Flip(const VECTOR3D_TYPE& p) const {
        return {p.x, static_cast<double>(drawing_.maxy) - static_cast<double>(p.y), p.z};
    }

    // The box of every point written; the screen when nothing is.
    void Extents(Point3* lo, Point3* hi) const {
        bool any = false;
        for (const ExchangeObject& object : drawing_.objects) {
            if (DxfLayerOfKind(object.kind) == nullptr) continue;
            for (const VECTOR3D_TYPE& point : object.points) {
                const Point3 p = Flip(point);
                if (!any) {
                    *lo = *hi = p;
                    any = true;
                    continue;
                }
                lo->x = std::min(lo->x, p.x), lo->y = std::min(lo->y, p.y);
                lo->z = std::min(lo->z, p.z), hi->x = std::max(hi->x, p.x);
                hi->y = std::max(hi->y, p.y), hi->z = std::max(hi->z, p.z);
            }
        }
        if (!any) {
            *lo = {0.0, 0.0, 0.0};
            *hi = {static_cast<double>(drawing_.maxx), static_cast<double>(drawing_.maxy), 0.0};
        }
    }

    void Header() {
        dxf_.writeHeader(writer_);
        Point3 lo{}, hi{};
        Extents(&lo, &hi);
        writer_.dxfString(9, "$EXTMIN");
        writer_.coord(10, lo.x, lo.y, lo.z);
        writer_.dxfString(9, "$EXTMAX");
        writer_.coord(10, hi.x, hi.y, hi.z);
        writer_.dxfString(9, "$LIMMIN");
        writer_.coord(10, 0.0, 0.0);
        writer_.dxfString(9, "$LIMMAX");
        writer_.coord(10, drawing_.maxx, drawing_.maxy);
        // Pixels have no unit of their own.
        writer_.dxfString(9, "$INSUNITS");
        writer_.dxfInt(70, 0);
        writer_.sectionEnd();
    }

    void Tables() {
        writer_.sectionTables();
        dxf_.writeVPort(writer_);

        writer_.tableLinetypes(3);
        dxf_.writeLinetype(writer_, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
        dxf_.writeLinetype(writer_, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
        dxf_.writeLinetype(writer_, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
        writer_.tableEnd();

        writer_.tableLayers(1 + static_cast<int>(std::size(kLayers)));
        dxf_.writeLayer(writer_, DL_LayerData("0", 0),
                        DL_Attributes("", kLayerColor, 100, "CONTINUOUS", 1.0));
        for (const LayerName& layer : kLayers) {
            dxf_.writeLayer(writer_, DL_LayerData(layer.name, 0),
                            DL_Attributes("", kLayerColor, 100, "CONTINUOUS", 1.0));
        }
        writer_.tableEnd();

        writer_.tableStyle(1);
        dxf_.writeStyle(writer_, DL_StyleData("Standard", 0, 2.5, 1.0, 0.0, 0, 2.5, "txt", ""));
        writer_.tableEnd();

        dxf_.writeView(writer_);
        dxf_.writeUcs(writer_);

        writer_.tableAppid(2);
        dxf_.writeAppid(writer_, "ACAD");
        dxf_.writeAppid(writer_, kDxfApplication);
        writer_.tableEnd();

        dxf_.writeDimStyle(writer_, 1, 1, 1, 1, 1);
        dxf_.writeBlockRecord(writer_);
        writer_.tableEnd();
        writer_.sectionEnd();
    }

    void Blocks() {
        writer_.sectionBlocks();
        for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
            dxf_.writeBlock(writer_, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
            dxf_.writeEndBlock(writer_, name);
        }
        writer_.sectionEnd();
    }

    static DL_Attributes Attributes(const char* layer) {
        return DL_Attributes(layer, 256, -1, "BYLAYER", 1.0);
    }

    // The object's number, and for a spun object the ends of its axis.
    void ObjectData(int number, const ExchangeObject* spun) {
        writer_.dxfString(1001, kDxfApplication);
        writer_.dxfInt(1071, number);
        if (spun == nullptr) return;
        for (const VECTOR3D_TYPE& end : spun->axis) {
            const Point3 p = Flip(end);
            writer_.coord(1010, p.x, p.y, p.z);
        }
    }

    // False when the program does not draw the kind, so nothing is written.
    bool Object(int number, const ExchangeObject& object) {
        const char* layer = DxfLayerOfKind(object.kind);
        if (layer == nullptr || object.points.empty()) return false;
        switch (object.kind) {
            case POINT_OBJECT:
                for (const VECTOR3D_TYPE& point : object.points) {
                    const Point3 p = Flip(point);
                    dxf_.writePoint(writer_, DL_PointData(p.x, p.y, p.z), Attributes(layer));
                    ObjectData(number, nullptr);
                }
                return true;
            case LINE_OBJECT: {
                const Point3 a = Flip(object.points.front());
                const Point3 b = Flip(object.points.back());
                dxf_.writeLine(writer_, DL_LineData(a.x, a.y, a.z, b.x, b.y, b.z),
                               Attributes(layer));
                ObjectData(number, nullptr);
                return true;
            }
            case POLYGON_OBJECT:
                Polygon(number, object, layer);
                return true;
            default:
                Spun(number, object, layer);
                return true;
        }
    }

    // A closed polygon repeats its first point last; DXF says so with a flag.
    void Polygon(int number, const ExchangeObject& object, const char* layer) {
        const std::vector<VECTOR3D_TYPE>& points = object.points;
        const VECTOR3D_TYPE& first = points.front();
        const VECTOR3D_TYPE& last = points.back();
        const bool closed =
            points.size() >= 3 && first.x == last.x && first.y == last.y && first.z == last.z;
        const bool flat = std::all_of(points.begin(), points.end(),
                                      [](const VECTOR3D_TYPE& p) { return p.z == 0.0f; });
        const size_t count = closed ? points.size() - 1 : points.size();
        int flags = closed ? kPolylineClosed : 0;
        if (!flat) flags |= kPolyline3d;
        Polyline(number, nullptr, layer, flat ? "AcDb2dPolyline" : "AcDb3dPolyline", flags, 0, 0);
        for (size_t i = 0; i < count; ++i) {
            Vertex(layer, flat ? "AcDb2dVertex" : "AcDb3dPolylineVertex", flat ? 0 : kVertex3d,
                   points[i]);
        }
        SequenceEnd(layer);
    }

    // Rings run in the mesh's M direction, closed round the axis; the points
    // of one ring in its N direction, open like the profile. A spun object of
    // one ring, or of one point per ring, is no surface: it is written as the
    // poly-line the program draws for it.
    void Spun(int number, const ExchangeObject& object, const char* layer) {
        const int rings = SpunRings(object);
        const int per_side = object.per_side;
        if (rings < 2 || per_side < 2) {
            std::vector<VECTOR3D_TYPE> path = object.points;
            if (per_side == 1 && rings > 1) path.push_back(object.points.front());
            Polyline(number, &object, layer, "AcDb3dPolyline", kPolyline3d, 0, 0);
            for (const VECTOR3D_TYPE& point : path) {
                Vertex(layer, "AcDb3dPolylineVertex", kVertex3d, point);
            }
            SequenceEnd(layer);
            return;
        }
        Polyline(number, &object, layer, "AcDbPolygonMesh", kPolygonMesh | kPolylineClosed, rings,
                 per_side);
        for (const VECTOR3D_TYPE& point : object.points) {
            Vertex(layer, "AcDbPolygonMeshVertex", kVertexMesh, point);
        }
        SequenceEnd(layer);
    }

    // dxflib writes only the light-weight 2-D polyline of AutoCAD 2000, so
    // the heavy POLYLINE (3-D, meshes) is put together from its groups here.
    void Polyline(int number, const ExchangeObject* spun, const char* layer, const char* subclass,
                  int flags, int m_count, int n_count) {
        writer_.entity("POLYLINE");
        writer_.dxfString(100, "AcDbEntity");
        writer_.entityAttributes(Attributes(layer));
        writer_.dxfString(100, subclass);
        writer_.dxfInt(66, 1);
        writer_.coord(10, 0.0, 0.0, 0.0);
        writer_.dxfInt(70, flags);
        if (m_count > 0) {
            writer_.dxfInt(71, m_count);
            writer_.dxfInt(72, n_count);
        }
        ObjectData(number, spun);
    }

    void Vertex(const char* layer, const char* subclass, int flags, const VECTOR3D_TYPE& point) {
        const Point3 p = Flip(point);
        writer_.entity("VERTEX");
        writer_.dxfString(100, "AcDbEntity");
        writer_.dxfString(8, layer);
        writer_.dxfString(100, "AcDbVertex");
        writer_.dxfString(100, subclass);
        writer_.coord(10, p.x, p.y, p.z);
        writer_.dxfInt(70, flags);
    }

    void SequenceEnd(const char* layer) {
        writer_.entity("SEQEND");
        writer_.dxfString(100, "AcDbEntity");
        writer_.dxfString(8, layer);
    }

    const ExchangeDrawing& drawing_;
    DL_Dxf dxf_;
    TextDxfWriter writer_;
};

}  // namespace

const char* DxfLayerOfKind(int kind) {
    for (const LayerName& layer : kLayers) {
        if (layer.kind == kind) return layer.name;
    }
    return nullptr;
}

DxfExport DrawingDxf(const ExchangeDrawing& drawing) {
    DxfBuilder builder(drawing);
    return builder.Build();
}
