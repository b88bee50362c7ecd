// SPDX-License-Identifier: GPL-2.0-or-later
#include "dxf_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <sstream>
#include <string_view>

#include "dl_creationadapter.h"
#include "dl_dxf.h"

namespace {

// Counts that dxflib sizes arrays by are held to this; no real drawing comes
// near it, and a damaged one cannot make it ask for gigabytes.
constexpr long kMostDeclared = 1000000;
// Checked against groups 70 and 71 of an INSERT in Check, so one insert can ask for at most a 1000
// by 1000 array of its block; 0 is let through and becomes 1 in addInsert.
constexpr long kMostArray = 1000;       // columns or rows of an INSERT
// GroupReader::Next fails any value longer than this, measured after trailing carriage returns are
// cut, so a 1024-character value stops the read before dxflib sees it.
constexpr size_t kLongestValue = 1023;  // dxflib's lines are at most this long
// CheckSpline accepts degrees 1 through this from group 71; a degree of 0 or 26 fails the read, so
// the int cast in addSpline is always in range.
constexpr int kMostSplineDegree = 25;
// Shared by both NUL checks in GroupReader::Next, the one on the code line and the one on the
// value line.
constexpr const char* kNulByte = "a NUL byte, which no ASCII DXF holds";

// ---- Groups ------------------------------------------------------------------

struct Group {
    // One-based, counted by GroupReader::Line; the value sits on the line after this one.
    int line = 0;  // the line of the group code
    int code = 0;
    // A view into the text GroupReader was given, with the line end cut off but surrounding spaces
    // kept; it is valid only while that text lives.
    std::string_view value;
};

// Which parse a value must pass in GroupReader::Next; kText values are not parsed at all.
enum class ValueType { kText, kReal, kInteger };

// The DXF reference's ranges of group codes; kText also for handles, binary
// chunks and comments. Codes outside every range are no group codes at all.
bool TypeOfCode(int code, ValueType* type) {
    // Both ends are inclusive, so {60, 79} takes 60 and 79 alike.
    struct Range {
        int first, last;
        ValueType type;
    };
    // Codes falling in a gap between ranges, such as 80 to 89 or 150 to 159, match no range and
    // make TypeOfCode return false.
    static constexpr Range kRanges[] = {
        {0, 9, ValueType::kText},          {10, 59, ValueType::kReal},
        {60, 79, ValueType::kInteger},     {90, 99, ValueType::kInteger},
        {100, 105, ValueType::kText},      {110, 149, ValueType::kReal},
        {160, 179, ValueType::kInteger},   {210, 239, ValueType::kReal},
        {270, 299, ValueType::kInteger},   {300, 369, ValueType::kText},
        {370, 389, ValueType::kInteger},   {390, 399, ValueType::kText},
        {400, 409, ValueType::kInteger},   {410, 419, ValueType::kText},
        {420, 429, ValueType::kInteger},   {430, 439, ValueType::kText},
        {440, 459, ValueType::kInteger},   {460, 469, ValueType::kReal},
        {470, 481, ValueType::kText},      {999, 999, ValueType::kText},
        {1000, 1009, ValueType::kText},    {1010, 1059, ValueType::kReal},
        {1060, 1071, ValueType::kInteger},
    };
    // A linear scan of the table; the first range containing the code decides its type.
    for (const Range& range : kRanges) {
        if (code >= range.first && code <= range.last) {
            *type = range.type;
            return true;
        }
    }
    // Next turns this into the fault "is no DXF group code".
    return false;
}

// Only spaces and tabs are cut; carriage returns were already removed by GroupReader::Line.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// True only when all of the trimmed text is one finite number, so "1.5x", "inf" and "nan" fail and
// *value must not be trusted.
bool ParseReal(std::string_view text, double* value) {
    text = Trimmed(text);
    // std::from_chars accepts a leading minus but not a plus, so "+2.5" is cut to "2.5" before
    // parsing.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // A blank value is no number.
    if (text.empty()) return false;
    // The end pointer must reach the end of the text, so trailing characters fail the parse; an
    // exponent too large for a double gives an error code and fails too.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
           std::isfinite(*value);
}

// Whole numbers; some writers give them a fraction of nothing ("1.0").
bool ParseInteger(std::string_view text, long long* value) {
    // Same trimming and plus-sign handling as ParseReal, for the same reason.
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
    // The plain integer path: "42" or "-7" ends here.
    if (result.ec == std::errc() && result.ptr == text.data() + text.size()) return true;
    double real = 0.0;
    // The fallback for reals that are whole numbers: "1.0" and "1e3" pass as 1 and 1000, "1.5"
    // fails. The 9.0e15 bound keeps the double below 2^53, so it is exact and the cast cannot
    // overflow; "99999999999999999999" overflows from_chars, reads as 1e20 here and fails.
    if (!ParseReal(text, &real) || real != std::trunc(real) || std::fabs(real) > 9.0e15) {
        return false;
    }
    *value = static_cast<long long>(real);
    return true;
}

// A value quoted for a fault message: at most its first 40 bytes, with control and non-ASCII bytes
// shown as '?', and "..." after them when the text is longer, so a 50-byte value shows 40
// characters and the ellipsis.
std::string Shown(std::string_view text) {
    std::string shown;
    for (char c : text.substr(0, 40)) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte >= 0x7f ? '?' : c;
    }
    if (text.size() > 40) shown += "...";
    return "\"" + shown + "\"";
}

// The file as group codes and values, with the line of each code.
class GroupReader {
  public:
    explicit GroupReader(const std::string& text) : text_(text) {
        // A byte-order mark is no part of the first line.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }

    // False at the end of the text (no fault) or at a fault (*fault set).
    bool Next(Group* group, DxfFault* fault) {
        // The code line is read first; its line number becomes the group's line.
        std::string_view code_line;
        if (!Line(&code_line)) return false;
        group->line = line_;
        // dxflib reads lines as C strings, so a NUL would end a word for it
        // where it does not for the checks here.
        if (code_line.find('\0') != std::string_view::npos) return Fail(fault, kNulByte);
        // Only spaces and tabs around the code are allowed; from_chars must consume all of the
        // rest, so "+5" or "10a" is no code.
        const std::string_view code_text = Trimmed(code_line);
        long long code = 0;
        const auto result =
            std::from_chars(code_text.data(), code_text.data() + code_text.size(), code);
        if (code_text.empty() || result.ec != std::errc() ||
            result.ptr != code_text.data() + code_text.size()) {
            return Fail(fault, "expected a group code, found " + Shown(code_line));
        }
        ValueType type;
        // The range test comes before the int cast, so a code too large for int is rejected rather
        // than narrowed; 1071 is also the last code in the table.
        if (code < 0 || code > 1071 || !TypeOfCode(static_cast<int>(code), &type)) {
            return Fail(fault, std::to_string(code) + " is no DXF group code");
        }
        group->code = static_cast<int>(code);
        // The value line is read only once the code is known to be valid; a file ending after its
        // code fails with line_ still on the code line.
        if (!Line(&group->value)) {
            return Fail(fault, "the file ends after group code " + std::to_string(code) +
                                   " without its value");
        }
        if (group->value.find('\0') != std::string_view::npos) return Fail(fault, kNulByte);
        // Every value is bounded, whatever its type, before any parse is tried.
        if (group->value.size() > kLongestValue) {
            return Fail(fault, "a value of " + std::to_string(group->value.size()) +
                                   " characters; DXF values are at most " +
                                   std::to_string(kLongestValue));
        }
        // The parsed numbers are thrown away: this only proves the value has its code's type, so
        // later code in this file may parse it again and ignore the return value.
        double real = 0.0;
        long long integer = 0;
        if ((type == ValueType::kReal && !ParseReal(group->value, &real)) ||
            (type == ValueType::kInteger && !ParseInteger(group->value, &integer))) {
            return Fail(fault, Shown(group->value) + " is not a " +
                                   (type == ValueType::kReal ? "finite number" : "whole number") +
                                   " (group code " + std::to_string(code) + ")");
        }
        return true;
    }

    // The last line read; Run reports faults found after the end at the line after it.
    int line() const { return line_; }

  private:
    // Splits at '\n' and cuts every trailing '\r', so both LF and CRLF files read alike. A last
    // line without a newline is still returned, and a file ending in "\n" yields no extra empty
    // line.
    bool Line(std::string_view* line) {
        if (pos_ >= text_.size()) return false;
        const size_t end = text_.find('\n', pos_);
        const size_t stop = end == std::string::npos ? text_.size() : end;
        std::string_view found(text_.data() + pos_, stop - pos_);
        while (!found.empty() && found.back() == '\r') found.remove_suffix(1);
        pos_ = end == std::string::npos ? text_.size() : end + 1;
        ++line_;
        *line = found;
        return true;
    }

    // Faults carry line_, which is the value's line once the value was read and the code's line
    // before that.
    bool Fail(DxfFault* fault, std::string reason) {
        fault->line = line_;
        fault->reason = std::move(reason);
        return false;
    }

    // Only a reference: the reader owns no text.
    const std::string& text_;
    size_t pos_ = 0;
    int line_ = 0;
};

// ---- What dxflib reports -----------------------------------------------------

// The entity whose groups are being read, as far as the checks and the
// shapes need it.
struct Entity {
    std::string name;
    int line = 0;
    int flags = 0;  // group 70
    // Set from group 67 in Check when its value is not 0.
    bool paper = false;
    std::string block;  // group 2 of BLOCK and INSERT
    DxfVector base;     // BLOCK's base point
    // Counts the entity declares (-1 when not yet) and the items it has.
    long declared_vertices = -1, vertices = 0;
    // knots counts groups 40 against group 72; controls counts groups 10 against 73, and weights
    // counts groups 41.
    long declared_knots = -1, knots = 0;
    long declared_controls = -1, controls = 0, weights = 0;
    // fits counts groups 11 against group 74; leader counts groups 10 of a LEADER against group
    // 76.
    long declared_fits = -1, fits = 0;
    long declared_leader = -1, leader = 0;
    bool spline_data_before_count = false;
};

// The names ShapeCollector turns into shapes. Close records any other name, unless Structural, as
// a kNotDrawn shape, so it can be counted as left out.
bool Drawable(const std::string& name) {
    static constexpr const char* kNames[] = {"POINT",  "LINE",   "LWPOLYLINE", "POLYLINE",
                                             "CIRCLE", "ARC",    "ELLIPSE",    "SPLINE",
                                             "INSERT", "3DFACE", "SOLID",      "TRACE"};
    for (const char* known : kNames) {
        if (name == known) return true;
    }
    return false;
}

// Parts of a drawing that are no entity: never counted as left out.
bool Structural(const std::string& name) {
    // Names that only open or close sequences, blocks and sections.
    return name == "VERTEX" || name == "SEQEND" || name == "BLOCK" || name == "ENDBLK" ||
           name == "ENDSEC";
}

// dxflib calls these overrides as it reports each entity. Most build a DxfShape and append it to
// target at once; POLYLINE and SPLINE are held in pending_ until their vertices, control, fit and
// knot calls are over. Only the first fault is kept, in fault.
class ShapeCollector : public DL_CreationAdapter {
  public:
    // Set to the model by AfterBoundary, to a block's shapes by DxfFeed::Close, and to null at
    // ENDSEC and ENDBLK; Add drops shapes while it is null.
    std::vector<DxfShape>* target = nullptr;  // the model space or the block being read
    // Set by DxfFeed just before dxflib reports the entity, so Shape and the faults get that
    // entity's line and name.
    Entity closing;                           // the entity dxflib reports on now
    DxfFault fault;
    // Once true, DxfFeed::Produce hands dxflib no more groups, so reading stops.
    bool failed = false;

    // Called after each entity boundary: what follows belongs to the next one.
    void StartEntity() {
        // XData belongs to one entity; without this reset one entity's object number or axis would
        // tag the next.
        korvel_ = false;
        object_ = 0;
        axis_values_.clear();
    }

    // The polyline or spline still taking vertices goes where it belongs.
    void Finish() {
        if (!pending_) return;
        DxfShape shape = std::move(*pending_);
        pending_.reset();
        // A mesh must hold exactly m times n vertices: a 3 by 4 mesh with 11 fails and is not
        // added.
        if (shape.kind == DxfShape::kMesh &&
            static_cast<long>(shape.points.size()) != static_cast<long>(shape.m) * shape.n) {
            Fail(shape.line, "POLYLINE mesh of " + std::to_string(shape.m) + " x " +
                                 std::to_string(shape.n) + " vertices has " +
                                 std::to_string(shape.points.size()));
            return;
        }
        // An empty polyline or spline is kept, as kNotDrawn under its own name, so it is still
        // counted rather than lost.
        if (shape.kind != DxfShape::kNotDrawn && shape.points.empty() && shape.fit.empty()) {
            shape.kind = DxfShape::kNotDrawn;  // nothing to draw: no vertices
        }
        // Goes to the list that was the target when the shape was pended, not the current target.
        pending_target_->push_back(std::move(shape));
    }

    void addPoint(const DL_PointData& d) override {
        DxfShape shape = Shape(DxfShape::kPoint);
        shape.points = {{d.x, d.y, d.z}};
        Add(std::move(shape));
    }

    void addLine(const DL_LineData& d) override {
        DxfShape shape = Shape(DxfShape::kLine);
        shape.points = {{d.x1, d.y1, d.z1}, {d.x2, d.y2, d.z2}};
        Add(std::move(shape));
    }

    void addCircle(const DL_CircleData& d) override {
        DxfShape shape = Shape(DxfShape::kCircle);
        shape.center = {d.cx, d.cy, d.cz};
        shape.radius = d.radius;
        // The shape is built first but added only after the check; a radius of zero or less fails
        // the read and nothing is added.
        if (!(d.radius > 0.0)) return Fail(closing.line, "CIRCLE of radius " + Number(d.radius));
        Add(std::move(shape));
    }

    void addArc(const DL_ArcData& d) override {
        DxfShape shape = Shape(DxfShape::kArc);
        shape.center = {d.cx, d.cy, d.cz};
        shape.radius = d.radius;
        shape.start = d.angle1;
        shape.end = d.angle2;
        if (!(d.radius > 0.0)) return Fail(closing.line, "ARC of radius " + Number(d.radius));
        Add(std::move(shape));
    }

    void addEllipse(const DL_EllipseData& d) override {
        DxfShape shape = Shape(DxfShape::kEllipse);
        shape.center = {d.cx, d.cy, d.cz};
        shape.major = {d.mx, d.my, d.mz};
        shape.ratio = d.ratio;
        shape.start = d.angle1;
        shape.end = d.angle2;
        const double length = std::sqrt(d.mx * d.mx + d.my * d.my + d.mz * d.mz);
        // The length of the major axis vector; a zero vector fails.
        if (!(length > 0.0)) return Fail(closing.line, "ELLIPSE without a major axis");
        // The ratio must lie in (0, 1]; the 1e-9 allowance lets a ratio written as 1.0000000001
        // through, while 1.01 fails.
        if (!(d.ratio > 0.0 && d.ratio <= 1.0 + 1e-9)) {
            return Fail(closing.line,
                        "ELLIPSE whose minor axis is " + Number(d.ratio) + " of its major one");
        }
        Add(std::move(shape));
    }

    void add3dFace(const DL_3dFaceData& d) override { Corners(d, false); }
    // SOLID and TRACE list their corners crosswise, hence the zigzag reorder in Corners.
    void addSolid(const DL_SolidData& d) override { Corners(d, true); }
    void addTrace(const DL_TraceData& d) override { Corners(d, true); }

    void addPolyline(const DL_PolylineData& d) override {
        // A polyline not yet finished (one whose SEQEND never came) is flushed before this one
        // starts.
        Finish();
        // dxflib reports LWPOLYLINE through the same call, so the name told by DxfFeed tells the
        // two apart.
        const bool light = closing.name == "LWPOLYLINE";
        DxfShape shape = Shape(DxfShape::kPolyline);
        shape.closed = (d.flags & 1) != 0;
        // Bit 1 closes the outline; bits 8, 16 and 64 mark a 3D polyline, a polygon mesh and a
        // polyface mesh, the only kinds not taken as lying in a plane at the extrusion's
        // elevation.
        if (light || (d.flags & (8 | 16 | 64)) == 0) {
            shape.planar = true;
            shape.elevation = getExtrusion()->getElevation();
        }
        // A polyface mesh is still pended, so its vertices are taken and dropped in addVertex and
        // it is recorded once under its own name.
        if (!light && (d.flags & 64) != 0) {
            shape.kind = DxfShape::kNotDrawn;
            shape.name = "POLYLINE (polyface mesh)";
        } else if (!light && (d.flags & 16) != 0) {
            shape.kind = DxfShape::kMesh;
            shape.m = static_cast<int>(d.m);
            shape.n = static_cast<int>(d.n);
            // Bit 1 closes the mesh in the m direction and bit 32 in the n direction.
            shape.closed_m = (d.flags & 1) != 0;
            shape.closed_n = (d.flags & 32) != 0;
            // Each side from 1 to a million and their product at most a million, computed in long:
            // 1000 by 1001 fails. On this fault nothing is pended.
            if (d.m < 1 || d.n < 1 || d.m > kMostDeclared || d.n > kMostDeclared ||
                static_cast<long>(d.m) * d.n > kMostDeclared) {
                return Fail(closing.line, "POLYLINE mesh of " + std::to_string(d.m) + " x " +
                                              std::to_string(d.n) + " vertices");
            }
        }
        Pend(std::move(shape));
    }

    void addVertex(const DL_VertexData& d) override {
        // Vertices arrive only while a POLYLINE is pending; one arriving during a spline or with
        // nothing pending fails the read.
        if (!pending_ || pending_->kind == DxfShape::kSpline) {
            return Fail(closing.line, "VERTEX outside a POLYLINE");
        }
        // The frame of a spline-fit polyline is its construction, not its shape.
        if (closing.name == "VERTEX" && (closing.flags & 16) != 0) return;
        if (pending_->kind == DxfShape::kNotDrawn) return;
        // A bulge is stored for each point, so points and bulges always have the same length.
        pending_->points.push_back({d.x, d.y, d.z});
        pending_->bulges.push_back(d.bulge);
    }

    // dxflib calls these when an entity or a SEQEND is done; either flushes the pending shape.
    void endEntity() override { Finish(); }
    void endSequence() override { Finish(); }

    void addSpline(const DL_SplineData& d) override {
        Finish();
        DxfShape shape = Shape(DxfShape::kSpline);
        // CheckSpline has already held group 71 to 1 through 25.
        shape.degree = static_cast<int>(d.degree);
        shape.closed = (d.flags & 1) != 0;
        Pend(std::move(shape));
    }

    void addControlPoint(const DL_ControlPointData& d) override {
        // Control, fit and knot data are taken only while a spline is pending; otherwise they are
        // dropped.
        if (!pending_) return;
        pending_->points.push_back({d.x, d.y, d.z});
        pending_->weights.push_back(d.w);
    }

    void addFitPoint(const DL_FitPointData& d) override {
        if (pending_) pending_->fit.push_back({d.x, d.y, d.z});
    }

    void addKnot(const DL_KnotData& d) override {
        if (pending_) pending_->knots.push_back(d.k);
    }

    void addInsert(const DL_InsertData& d) override {
        DxfShape shape = Shape(DxfShape::kInsert);
        shape.block = d.name;
        shape.points = {{d.ipx, d.ipy, d.ipz}};
        shape.scale = {d.sx, d.sy, d.sz};
        shape.rotation = d.angle;
        // A count of 0 from the file means one copy, so columns and rows are at least 1.
        shape.columns = std::max(1, d.cols);
        shape.rows = std::max(1, d.rows);
        shape.column_spacing = d.colSp;
        shape.row_spacing = d.rowSp;
        Add(std::move(shape));
    }

    // Any other application name ends the run, so only groups following this name are read into
    // the fields below.
    void addXDataApp(const std::string& application) override { korvel_ = application == "KORVEL"; }

    void addXDataInt(int code, int value) override {
        // A positive 1071 becomes the object number of every shape made for this entity.
        if (korvel_ && code == 1071 && value > 0) object_ = value;
    }

    void addXDataReal(int code, double value) override {
        // Reals with codes 1010 to 1030 are gathered in order; Shape uses them only when there are
        // exactly six.
        if (korvel_ && code >= 1010 && code <= 1030) axis_values_.push_back(value);
    }

  private:
    // Default stream formatting, six significant digits, for fault messages only.
    static std::string Number(double value) {
        std::ostringstream text;
        text << value;
        return text.str();
    }

    void Fail(int line, const std::string& reason) {
        // Later faults, often caused by the first, are ignored.
        if (failed) return;
        failed = true;
        fault = {line, reason};
    }

    // Fills what every shape shares from the attributes and extrusion dxflib holds for the current
    // entity and from the XData gathered so far.
    DxfShape Shape(DxfShape::Kind kind) {
        DxfShape shape;
        shape.kind = kind;
        shape.line = closing.line;
        shape.name = closing.name;
        shape.layer = getAttributes().getLayer();
        const double* direction = getExtrusion()->getDirection();
        shape.extrusion = {direction[0], direction[1], direction[2]};
        shape.object = object_;
        // Six reals make two points, the first three x, y, z of one, the last three of the other.
        if (axis_values_.size() == 6) {
            shape.axis = std::array<DxfVector, 2>{
                DxfVector{axis_values_[0], axis_values_[1], axis_values_[2]},
                DxfVector{axis_values_[3], axis_values_[4], axis_values_[5]}};
        }
        // Paper-space entities are kept only to be counted, never drawn.
        if (closing.paper) {
            shape.kind = DxfShape::kNotDrawn;
            shape.paper_space = true;
        }
        return shape;
    }

    void Add(DxfShape shape) {
        // A pending polyline or spline is placed before this shape, keeping file order.
        Finish();
        if (target != nullptr) target->push_back(std::move(shape));
    }

    void Pend(DxfShape shape) {
        pending_ = std::move(shape);
        // Fixes where Finish will put the shape, even if target changes before its vertices end.
        pending_target_ = target;
    }

    // A four-cornered face; SOLID and TRACE give their corners in the order
    // 1, 2, 4, 3 round the outline. A third corner repeated makes a triangle.
    void Corners(const DL_TraceData& d, bool zigzag) {
        DxfShape shape = Shape(DxfShape::kPolyline);
        // For a SOLID given corners 0, 1, 2, 3 this reads 0, 1, 3, 2, walking the outline; 3DFACE
        // keeps its own order.
        const int order[4] = {0, 1, zigzag ? 3 : 2, zigzag ? 2 : 3};
        for (int k : order) shape.points.push_back({d.x[k], d.y[k], d.z[k]});
        const DxfVector& a = shape.points[2];
        const DxfVector& b = shape.points[3];
        // Equal third and fourth outline corners mean a triangle: the repeat is dropped, leaving
        // three points.
        if (a.x == b.x && a.y == b.y && a.z == b.z) shape.points.pop_back();
        shape.bulges.assign(shape.points.size(), 0.0);
        shape.closed = true;
        // Only SOLID and TRACE are marked planar; a 3DFACE keeps its corners' own z values.
        shape.planar = zigzag;
        Add(std::move(shape));
    }

    // At most one polyline or spline is being built at a time.
    std::optional<DxfShape> pending_;
    std::vector<DxfShape>* pending_target_ = nullptr;
    bool korvel_ = false;
    int object_ = 0;
    std::vector<double> axis_values_;
};

// ---- The checks and the feed -------------------------------------------------

// dxflib reads its groups from a stream, and its handlers look at the group
// it read last; so the checked groups are handed to it through a stream of
// their own, one group each time it asks for more. Each time it asks, it has
// finished with the last group (and reported the entity that group ended),
// so the reports can be put down to the line where their entity starts.
class DxfFeed : public std::streambuf {
  public:
    // reader_ holds only a reference, so text must outlive the feed; dxflib is not started until
    // Run.
    DxfFeed(const std::string& text, DxfContent* content) : reader_(text), content_(content) {}

    bool Run(DxfFault* fault) {
        // dxflib reads from a stream over this buffer, which pulls one checked group at a time
        // through underflow.
        std::istream stream(this);
        dxf_.in(stream, &collector_);
        // The feed's own fault wins over the collector's, which wins over the two end-of-file
        // checks below.
        if (fault_.reason.empty() && collector_.failed) fault_ = collector_.fault;
        // An empty file or one with only comments has no SECTION and fails at the line after its
        // last.
        if (fault_.reason.empty() && !any_section_) {
            fault_ = {reader_.line() + 1, "no DXF section: the file is no DXF drawing"};
        }
        if (fault_.reason.empty() && !section_.empty()) {
            fault_ = {reader_.line() + 1, "the file ends inside the " + section_ +
                                              " section that starts on line " +
                                              std::to_string(section_line_)};
        }
        if (!fault_.reason.empty()) {
            *fault = fault_;
            return false;
        }
        return true;
    }

  protected:
    int_type underflow() override {
        // The get area is text_, filled with one group by Produce; text_ changes only once the
        // area is used up.
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        // End of file for dxflib, both at the real end and at any fault, so its reading stops
        // there.
        if (!Produce()) return traits_type::eof();
        setg(text_.data(), text_.data(), text_.data() + text_.size());
        return traits_type::to_int_type(text_[0]);
    }

  private:
    // The next group for dxflib as its two lines; false at the end or a fault.
    bool Produce() {
        // When dxflib asks again it has finished the boundary group, so only now are the
        // collector's entity state reset and the next entity made current.
        if (after_boundary_) {
            after_boundary_ = false;
            AfterBoundary();
        }
        if (collector_.failed || !fault_.reason.empty()) return false;
        // Groups queued by AfterBoundary go first, straight after the entity's 0 group; they
        // bypass Check and so count as no declaration.
        if (!queued_.empty()) {
            text_ = queued_.front();
            queued_.erase(queued_.begin());
            return true;
        }
        Group group;
        // Groups not handed out (comments, section headers, groups outside ENTITIES and BLOCKS)
        // are consumed here and the loop goes on; after an EOF group the rest of the text is never
        // read.
        while (!ended_ && reader_.Next(&group, &fault_)) {
            bool hand_out = false;
            if (!Take(group, &hand_out)) return false;
            if (hand_out) {
                // The group is rebuilt from its code and raw value, so dxflib never sees the
                // byte-order mark, carriage returns or spaces around the code.
                text_ = std::to_string(group.code);
                text_ += '\n';
                text_.append(group.value.data(), group.value.size());
                text_ += '\n';
                return true;
            }
        }
        return false;
    }

    bool Fail(int line, std::string reason) {
        fault_ = {line, std::move(reason)};
        return false;
    }

    // Only these two sections reach dxflib; HEADER, TABLES and any other section are read and
    // checked for structure only.
    bool Feeding() const { return section_ == "ENTITIES" || section_ == "BLOCKS"; }

    bool Take(const Group& group, bool* hand_out) {
        // Comments are skipped anywhere, even between SECTION and its name.
        if (group.code == 999) return true;  // a comment
        if (expect_section_name_) {
            expect_section_name_ = false;
            if (group.code != 2) return Fail(group.line, "a SECTION without its name (group 2)");
            section_ = Trimmed(group.value);
            section_line_ = group.line - 2;
            any_section_ = true;
            return true;
        }
        if (group.code == 0) return Boundary(group, hand_out);
        // With no open section, only a 0 group (handled above) may appear.
        if (section_.empty()) {
            return Fail(group.line,
                        "group code " + std::to_string(group.code) + " outside any SECTION");
        }
        // Groups of other sections pass without checks and are not handed to dxflib.
        if (!Feeding()) return true;
        *hand_out = true;
        return Check(group);
    }

    // A 0 group both ends one entity and starts the next. While feeding it is handed to dxflib, so
    // ENDSEC and ENDBLK reach it too, but SECTION and EOF outside a section do not.
    bool Boundary(const Group& group, bool* hand_out) {
        const std::string name(Trimmed(group.value));
        if (Feeding()) {
            // This group ends the entity being read, which dxflib reports on
            // as soon as it has the group.
            if (!Close()) return false;
            collector_.closing = entity_;
            *hand_out = true;
            after_boundary_ = true;
            // next_ becomes current only in AfterBoundary, after dxflib has reported the entity
            // this group ended.
            next_ = Entity{};
            next_.name = name;
            next_.line = group.line;
        }
        if (name == "SECTION") {
            if (!section_.empty()) {
                return Fail(group.line, "a SECTION inside the " + section_ + " section");
            }
            expect_section_name_ = true;
            return true;
        }
        if (name == "EOF") {
            if (!section_.empty()) {
                return Fail(group.line, "EOF inside the " + section_ + " section");
            }
            ended_ = true;
            return true;
        }
        // For example a LINE before any SECTION.
        if (section_.empty()) return Fail(group.line, Shown(name) + " outside any SECTION");
        if (name == "ENDSEC") {
            // In ENTITIES block_ is always null, so this test bites only in BLOCKS.
            if (block_ != nullptr) {
                return Fail(group.line, "the BLOCKS section ends inside a block (no ENDBLK)");
            }
            // With section_ empty, Feeding is false until the next SECTION.
            section_.clear();
            return true;
        }
        if (!Feeding()) return true;
        if (section_ == "ENTITIES") {
            if (name == "BLOCK" || name == "ENDBLK") {
                return Fail(group.line, name + " in the ENTITIES section");
            }
        } else if (name == "BLOCK") {
            // block_ is set when a BLOCK's header closes, so a second BLOCK before ENDBLK fails
            // here.
            if (block_ != nullptr) return Fail(group.line, "a BLOCK inside a block");
        } else if (name == "ENDBLK") {
            if (block_ == nullptr) return Fail(group.line, "ENDBLK without a BLOCK");
            block_ = nullptr;
        } else if (block_ == nullptr) {
            return Fail(group.line, name + " in the BLOCKS section outside a block");
        }
        return true;
    }

    // dxflib has reported the entity that the last group ended.
    void AfterBoundary() {
        collector_.StartEntity();
        entity_ = next_;
        const std::string& name = entity_.name;
        if (name == "ENDSEC" || name == "ENDBLK") {
            // Any pending polyline is flushed into its block or the model before the target is
            // cleared.
            collector_.Finish();
            collector_.target = nullptr;
        } else if (section_ == "ENTITIES") {
            collector_.target = &content_->model;
        }
        // dxflib keeps the counts of the last entity of a kind; these give
        // the next one fresh ones of its own.
        if (name == "LWPOLYLINE") queued_ = {"90\n0\n"};
        if (name == "SPLINE") queued_ = {"72\n0\n", "73\n0\n", "74\n0\n"};
        if (name == "LEADER") queued_ = {"76\n0\n"};
    }

    // The entity whose groups are all read: its counts must agree, and a
    // block begins where its header ends.
    bool Close() {
        Entity& e = entity_;
        // The first boundary of a section closes nothing.
        if (e.name.empty()) return true;
        const std::string what = e.name;
        // An undeclared count is taken as 0. Too many vertices already failed in Check, so this
        // catches too few: group 90 says 4 and only 3 follow.
        if (e.name == "LWPOLYLINE" && e.vertices != std::max(0L, e.declared_vertices)) {
            return Fail(e.line, "LWPOLYLINE says it has " +
                                    std::to_string(std::max(0L, e.declared_vertices)) +
                                    " vertices (group 90) and has " + std::to_string(e.vertices));
        }
        if (e.name == "SPLINE") {
            const long knots = std::max(0L, e.declared_knots);
            const long controls = std::max(0L, e.declared_controls);
            const long fits = std::max(0L, e.declared_fits);
            if (e.knots != knots || e.controls != controls || e.fits != fits) {
                return Fail(e.line, "SPLINE says it has " + std::to_string(knots) + " knots, " +
                                        std::to_string(controls) + " control points and " +
                                        std::to_string(fits) + " fit points, and has " +
                                        std::to_string(e.knots) + ", " +
                                        std::to_string(e.controls) + " and " +
                                        std::to_string(e.fits));
            }
            // Weights may be fewer than control points, never more.
            if (e.weights > e.controls) {
                return Fail(e.line, "SPLINE has more weights than control points");
            }
        }
        if ((e.name == "INSERT" || e.name == "BLOCK") && e.block.empty()) {
            return Fail(e.line, e.name + " without a block name (group 2)");
        }
        if (e.name == "BLOCK") {
            // The name must be new; blocks is keyed by name.
            if (content_->blocks.count(e.block) != 0) {
                return Fail(e.line, "block \"" + e.block + "\" is defined twice");
            }
            // Pointers into a std::map stay valid as other blocks are added, so block_ and the
            // collector's target may keep it.
            block_ = &content_->blocks[e.block];
            block_->line = e.line;
            block_->base = e.base;
            collector_.target = &block_->shapes;
        }
        // Recorded with its name, line and paper-space flag so the importer can count it; dropped
        // while there is no target.
        if (!Drawable(e.name) && !Structural(e.name) && collector_.target != nullptr) {
            DxfShape left_out;
            left_out.kind = DxfShape::kNotDrawn;
            left_out.name = e.name;
            left_out.line = e.line;
            left_out.paper_space = e.paper;
            collector_.target->push_back(std::move(left_out));
        }
        return true;
    }

    // What dxflib would take on trust, per group of the entity being read.
    bool Check(const Group& group) {
        Entity& e = entity_;
        const int code = group.code;
        long long integer = 0;
        double real = 0.0;
        // dxflib would take it for the start of a header variable.
        if (code == 9) return Fail(group.line, "a header variable (group 9) inside " + e.name);
        // Group 70 is stored for every entity; for INSERT it is also held to kMostArray below.
        if (code == 70) ParseInteger(group.value, &integer), e.flags = static_cast<int>(integer);
        if (code == 67) ParseInteger(group.value, &integer), e.paper = integer != 0;
        if (code == 2 && (e.name == "BLOCK" || e.name == "INSERT")) {
            e.block = std::string(group.value);
        }
        // The BLOCK header's base point, copied into the block by Close.
        if (e.name == "BLOCK" && (code == 10 || code == 20 || code == 30)) {
            ParseReal(group.value, &real);
            (code == 10 ? e.base.x : code == 20 ? e.base.y : e.base.z) = real;
        }
        if (e.name == "LWPOLYLINE") return CheckLightPolyline(group);
        if (e.name == "SPLINE") return CheckSpline(group);
        if (e.name == "LEADER") {
            if (code == 76 && !Declared(group, &e.declared_leader)) return false;
            // A LEADER with an undeclared count fails at its first vertex.
            if (code == 10 && ++e.leader > std::max(0L, e.declared_leader)) {
                return Fail(group.line, "LEADER has more vertices than it says (group 76)");
            }
        }
        if (e.name == "INSERT" && (code == 70 || code == 71)) {
            ParseInteger(group.value, &integer);
            // Columns (70) or rows (71) below 0 or above 1000 fail.
            if (integer < 0 || integer > kMostArray) {
                return Fail(group.line, "INSERT of " + std::to_string(integer) + " " +
                                            (code == 70 ? "columns" : "rows") + "; at most " +
                                            std::to_string(kMostArray));
            }
        }
        return true;
    }

    // A count given once, before what it counts, and not beyond reason.
    bool Declared(const Group& group, long* declared) {
        long long value = 0;
        ParseInteger(group.value, &value);
        if (*declared >= 0) {
            return Fail(group.line,
                        entity_.name + " gives group " + std::to_string(group.code) + " twice");
        }
        if (value < 0 || value > kMostDeclared) {
            return Fail(group.line, entity_.name + " count " + std::to_string(value) + " (group " +
                                        std::to_string(group.code) + ")");
        }
        *declared = static_cast<long>(value);
        return true;
    }

    // Group 90 must come before the first vertex, each group 10 opens a vertex, and the y, z and
    // bulge groups need one already open.
    bool CheckLightPolyline(const Group& group) {
        Entity& e = entity_;
        switch (group.code) {
            case 90:
                if (e.vertices > 0) {
                    return Fail(group.line, "LWPOLYLINE vertex count after its vertices");
                }
                return Declared(group, &e.declared_vertices);
            case 10:
                if (e.declared_vertices < 0) {
                    return Fail(group.line, "LWPOLYLINE vertex before its vertex count (group 90)");
                }
                if (++e.vertices > e.declared_vertices) {
                    return Fail(group.line, "LWPOLYLINE has more vertices than its count " +
                                                std::to_string(e.declared_vertices) +
                                                " (group 90)");
                }
                return true;
            case 20:
            case 30:
            case 42:
                return AfterFirstX(group, e.vertices, "LWPOLYLINE", "vertex", 10);
            default:
                return true;
        }
    }

    // Counts and items may come in any order, except that a point's y and z need its x first; each
    // item beyond its declared count fails at once.
    bool CheckSpline(const Group& group) {
        Entity& e = entity_;
        long long degree = 0;
        switch (group.code) {
            case 71:
                ParseInteger(group.value, &degree);
                if (degree < 1 || degree > kMostSplineDegree) {
                    return Fail(group.line, "SPLINE of degree " + std::to_string(degree));
                }
                return true;
            case 72:
                return Declared(group, &e.declared_knots);
            case 73:
                return Declared(group, &e.declared_controls);
            case 74:
                return Declared(group, &e.declared_fits);
            case 40:
                // With 72 saying 8, the ninth group 40 fails.
                if (++e.knots > std::max(0L, e.declared_knots)) return TooMany(group, "knots", 72);
                return true;
            case 41:
                // Weights are only counted here; Close compares them with the control points.
                ++e.weights;
                return true;
            case 10:
                if (++e.controls > std::max(0L, e.declared_controls)) {
                    return TooMany(group, "control points", 73);
                }
                return true;
            case 11:
                if (++e.fits > std::max(0L, e.declared_fits))
                    return TooMany(group, "fit points", 74);
                return true;
            case 20:
            case 30:
                return AfterFirstX(group, e.controls, "SPLINE", "control point", 10);
            case 21:
            case 31:
                return AfterFirstX(group, e.fits, "SPLINE", "fit point", 11);
            default:
                return true;
        }
    }

    // A point's other groups belong to the point its x group (x_code) opened:
    // before the first one there is no point to give them to.
    bool AfterFirstX(const Group& group, long points_opened, const char* entity, const char* point,
                     int x_code) {
        if (points_opened > 0) return true;
        return Fail(group.line, std::string(entity) + " group " + std::to_string(group.code) +
                                    " before the first " + point + "'s x (group " +
                                    std::to_string(x_code) + ")");
    }

    bool TooMany(const Group& group, const char* what, int count_code) {
        return Fail(group.line, std::string("SPLINE has more ") + what + " than it says (group " +
                                    std::to_string(count_code) + ")");
    }

    GroupReader reader_;
    DxfContent* content_;
    // The dxflib parser; its handlers read into collector_.
    DL_Dxf dxf_;
    ShapeCollector collector_;
    DxfFault fault_;
    // The current section's name, empty between sections.
    std::string section_;
    int section_line_ = 0;
    bool any_section_ = false;
    bool expect_section_name_ = false;
    bool ended_ = false;
    Entity entity_;
    // The entity whose 0 group was just handed out, made current in AfterBoundary.
    Entity next_;
    bool after_boundary_ = false;
    // The block being filled, pointing into content_->blocks; null outside a block.
    DxfBlock* block_ = nullptr;
    // Backs the get area of this buffer; holds one group's two lines.
    std::string text_;
    std::vector<std::string> queued_;
};

}  // namespace

// The content is emptied first, so only this call's drawing is ever in it.
bool ReadDxf(const std::string& text, DxfContent* content, DxfFault* fault) {
    *content = DxfContent{};
    // A file starting with this text is taken as binary DXF, which this reader does not parse.
    if (text.rfind("AutoCAD Binary DXF", 0) == 0) {
        *fault = {1, "a binary DXF; save the drawing as an ASCII DXF"};
        return false;
    }
    try {
        // One pass over the text; on a fault, content keeps what was read before it.
        DxfFeed feed(text, content);
        return feed.Run(fault);
    } catch (const std::bad_alloc&) {
        *fault = {0, "not enough memory to read the drawing"};
        return false;
    }
}
