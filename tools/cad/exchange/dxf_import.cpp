// SPDX-License-Identifier: GPL-2.0-or-later
#include "dxf_import.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "engine/objops.h"
#include "files/cad_format.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Five degrees in radians, about 0.0873; 72 of these make a whole turn, which is why whole circles
// and ellipses get at least 72 sides.
constexpr double kProgramStep = 5.0 * kPi / 180.0;  // the program's finest circle
constexpr double kHalfPixel = 0.5;
// Upper bound on the segments Count gives for one arc, circle or ellipse, and, shared out over the
// points, on the steps of each spline segment or span.
constexpr int kMostSegments = 65536;      // of one curve
// Expand counts every kept shape and every array cell of every INSERT against this, at any depth.
constexpr long kMostInstances = 2000000;  // shapes drawn, blocks counted each time
// Spend fails once the points asked for in one Flatten pass add up past this.
constexpr long kMostPoints = 20000000;
// Expand refuses an INSERT met at this depth or deeper, which also ends chains of blocks that
// insert one another.
constexpr int kMostDepth = 32;  // blocks inside blocks
// The largest int16_t, the type the file header stores the object count in; Run refuses a result
// with more objects.
constexpr int kMostObjects = 32767;
// Meet compares screen coordinates axis by axis with this tolerance, so whether two ends join
// depends on the scale.
constexpr float kJoinGap = 1.0f / 64.0f;  // pixels between ends that meet
// Screen refuses a point whose x, y or z, after scaling, lies farther than this from zero.
constexpr double kFarthest = 1.0e7;       // pixels from the screen a point may lie
// Fit takes this off each side of the work area, so twice from its width and twice from its
// height.
constexpr int kFitMargin = 4;             // pixels kept free inside the work area

using Vec = DxfVector;

Vec Add(const Vec& a, const Vec& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec Sub(const Vec& a, const Vec& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec Mul(const Vec& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(const Vec& a, const Vec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Vec& a) {
    return std::sqrt(Dot(a, a));
}
Vec Unit(const Vec& a) {
    const double length = Length(a);
    // A zero vector has no direction, so +z is returned; a zero extrusion then gives the world's
    // own axes in ObjectSystem.
    return length > 0.0 ? Mul(a, 1.0 / length) : Vec{0.0, 0.0, 1.0};
}

// x' = m[0..2] . (x, y, z) + m[3], and so on: an affine map.
struct Affine {
    // Starts as the identity; column 3 holds the translation.
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    Vec Apply(const Vec& p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    // this after other
    Affine Then(const Affine& other) const {
        // r applies other first and then this: r.Apply(p) equals Apply(other.Apply(p)). The linear
        // parts multiply, and r's translation is this translation plus this linear part times
        // other's translation, so Translation(t).Then(Scaling(s)) scales before it moves.
        Affine r;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                double value = j == 3 ? m[i][3] : 0.0;
                for (int k = 0; k < 3; ++k) value += m[i][k] * other.m[k][j];
                r.m[i][j] = value;
            }
        }
        return r;
    }
    // How much the map stretches at most, for cutting curves finely enough.
    double Stretch() const {
        // The length of the longest mapped unit axis: 1 for any rotation, 3 for Scaling({2, 3,
        // 1}). Flatten multiplies pixels per unit by it so curves inside scaled blocks are cut for
        // their size on screen.
        double most = 0.0;
        for (int j = 0; j < 3; ++j) {
            most = std::max(most,
                            std::sqrt(m[0][j] * m[0][j] + m[1][j] * m[1][j] + m[2][j] * m[2][j]));
        }
        return most;
    }
};

Affine Translation(const Vec& t) {
    Affine a;
    a.m[0][3] = t.x, a.m[1][3] = t.y, a.m[2][3] = t.z;
    return a;
}

Affine Scaling(const Vec& s) {
    Affine a;
    a.m[0][0] = s.x, a.m[1][1] = s.y, a.m[2][2] = s.z;
    return a;
}

Affine RotationZ(double degrees) {
    // Turns anticlockwise about z when y points up: at 90 degrees (1, 0, 0) goes to (0, 1, 0), up
    // to rounding.
    const double r = degrees * kPi / 180.0;
    Affine a;
    a.m[0][0] = std::cos(r), a.m[0][1] = -std::sin(r);
    a.m[1][0] = std::sin(r), a.m[1][1] = std::cos(r);
    return a;
}

// The entity's own coordinate system from its extrusion direction, by the
// DXF reference's arbitrary axis rule.
Affine ObjectSystem(const Vec& extrusion) {
    const Vec n = Unit(extrusion);
    // When the normal lies within 1/64 of the z axis in both x and y, the x axis comes from world
    // y crossed with it, otherwise from world z crossed with it. For extrusion (0, 0, 1), ax is
    // (1, 0, 0) and ay is (0, 1, 0), so the map is the identity.
    const Vec ax = std::fabs(n.x) < 1.0 / 64.0 && std::fabs(n.y) < 1.0 / 64.0
                       ? Unit(Cross({0.0, 1.0, 0.0}, n))
                       : Unit(Cross({0.0, 0.0, 1.0}, n));
    const Vec ay = Unit(Cross(n, ax));
    Affine a;
    // The three axes become the columns, so the map takes object coordinates to world ones.
    const Vec columns[3] = {ax, ay, n};
    for (int j = 0; j < 3; ++j) {
        a.m[0][j] = columns[j].x, a.m[1][j] = columns[j].y, a.m[2][j] = columns[j].z;
    }
    return a;
}

// A count worked out in floating point, held between lo and hi; coordinates
// near the largest double can make it infinite or not a number.
int Count(double value, int lo, int hi) {
    // Not a number gives lo; infinities clamp to lo or hi like any other value; the cast then
    // drops the fraction, so callers round up first.
    if (std::isnan(value)) return lo;
    return static_cast<int>(std::clamp(value, static_cast<double>(lo), static_cast<double>(hi)));
}

// Segments for a curve turning through sweep radians at radius_px pixels:
// the program's 5-degree step, or finer where that strays half a pixel.
int Segments(double sweep, double radius_px) {
    double step = kProgramStep;
    // 2 acos(1 - h / r) is the angle whose chord bows h pixels in from its arc. With h half a
    // pixel and r 1000 it is about 0.0632 radians, so a whole turn takes 100 segments instead of
    // 72; at r 100 it is about 0.2, coarser than 5 degrees, so the program's step stays. At half a
    // pixel or less, and on the measuring pass where px is 0, only the program's step is used.
    if (radius_px > kHalfPixel)
        step = std::min(step, 2.0 * std::acos(1.0 - kHalfPixel / radius_px));
    // The small subtraction keeps a sweep that is an exact multiple of the step, such as a whole
    // turn of 5-degree steps, from rounding up to one segment more; the result is at least 1.
    return Count(std::ceil(std::fabs(sweep) / step - 1e-9), 1, kMostSegments);
}

// One flattened shape in drawing coordinates, its placement already applied, waiting to become the
// program's objects; a kMesh path keeps its grid as m rows of n points.
struct Path {
    enum Kind { kDots, kOpen, kClosed, kMesh };
    Kind kind = kOpen;
    std::vector<Vec> points;  // closed paths do not repeat their first point
    const DxfShape* shape = nullptr;
    Affine map;  // block placements: where the shape's axis goes
    bool joinable = false;
    int m = 0, n = 0;
    bool closed_m = false, closed_n = false;
};

// A drawable shape with the product of all the INSERT placements that lead to it.
struct Instance {
    const DxfShape* shape;
    Affine map;
};

// Turns parsed DXF content into the program's objects in stages that Run calls in order: Expand
// places block contents, Flatten cuts each shape into point paths, Fit (with the fit option only)
// picks scale and offset from a first measuring pass, and MakeObjects maps paths to pixels and
// splits or joins them into objects. Stages pass their results through members; each fault is kept
// in fault_ and copied out once by Failed.
class Importer {
  public:
    // Keeps references to content and options and the address of outcome; all three must outlive
    // the importer, since instances and paths point at shapes inside content.
    Importer(const DxfContent& content, const ImportOptions& options, ImportOutcome* outcome)
        : content_(content), options_(options), outcome_(outcome) {}

    bool Run(DxfFault* fault) {
        // Expand runs once; both Flatten passes reuse the instances it collects.
        if (!Expand(content_.model, Affine(), 0, "")) return Failed(fault);
        if (options_.fit) {
            // Curves are cut finely only once the scale is known, which the
            // drawing's extent gives: the program's step serves to find it.
            measuring_ = true;
            // This pass adds no paths: AddPath only widens extent_, and px is 0, so curves get the
            // program's coarse step.
            if (!Flatten(0.0)) return Failed(fault);
            measuring_ = false;
            Fit();
        } else {
            // Without fit, drawing x = 0 lands at pixel 0 and drawing y = 0 at pixel maxy, y
            // growing upward in the drawing and downward on screen, as Screen computes.
            scale_ = options_.scale;
            offset_x_ = 0.0;
            offset_y_ = options_.maxy;
        }
        outcome_->scale = scale_;
        // Flatten clears the paths and the point count, so the measuring pass does not count
        // against this one.
        if (!Flatten(scale_)) return Failed(fault);
        if (!MakeObjects()) return Failed(fault);
        if (outcome_->drawing.objects.empty()) {
            std::string reason = "nothing the program can draw";
            std::string list;
            for (const auto& [name, count] : outcome_->not_drawn) {
                list += (list.empty() ? "" : ", ") + std::to_string(count) + " " + name;
            }
            if (!list.empty()) reason += " (not drawn: " + list + ")";
            if (outcome_->paper_space > 0) reason += "; the paper space is left out";
            fault_ = {0, reason};
            return Failed(fault);
        }
        // Checked after MakeObjects, since splitting long paths and meshes is what multiplies
        // objects.
        if (static_cast<int>(outcome_->drawing.objects.size()) > kMostObjects) {
            fault_ = {0, "the drawing makes " + std::to_string(outcome_->drawing.objects.size()) +
                             " objects; a drawing holds at most " + std::to_string(kMostObjects)};
            return Failed(fault);
        }
        return true;
    }

  private:
    bool Failed(DxfFault* fault) {
        *fault = fault_;
        return false;
    }

    bool Fail(int line, std::string reason) {
        // Returns false so a failing step can end with return Fail(...).
        fault_ = {line, std::move(reason)};
        return false;
    }

    // ---- Blocks drawn where they are inserted --------------------------------

    bool Expand(const std::vector<DxfShape>& shapes, const Affine& map, int depth,
                const std::string& inside) {
        for (const DxfShape& shape : shapes) {
            // Shapes the importer cannot draw are only counted, by name or as paper space, for the
            // message Run gives when nothing is left.
            if (shape.kind == DxfShape::kNotDrawn) {
                if (shape.paper_space) {
                    ++outcome_->paper_space;
                } else {
                    ++outcome_->not_drawn[shape.name];
                }
                continue;
            }
            if (shape.kind != DxfShape::kInsert) {
                // Every kept shape counts, including each copy an INSERT array makes.
                if (++instances_ > kMostInstances) {
                    return Fail(shape.line,
                                "the drawing, its blocks drawn where they are "
                                "inserted, has more than " +
                                    std::to_string(kMostInstances) + " entities");
                }
                // Only the shape's address is kept, so content_ must not change while instances is
                // in use.
                instances.push_back({&shape, map});
                continue;
            }
            // Blocks are looked up by name; a missing one ends the whole import.
            const auto block = content_.blocks.find(shape.block);
            if (block == content_.blocks.end()) {
                return Fail(shape.line, "INSERT of block \"" + shape.block +
                                            "\", which the file does not define");
            }
            // inside is the name of the outermost block being expanded, passed down unchanged, so
            // this catches a block that comes back to it; a longer loop among other blocks ends
            // when depth reaches 32. Both give the same message.
            if (shape.block == inside || depth >= kMostDepth) {
                return Fail(shape.line, "block \"" + shape.block + "\" inserts itself");
            }
            // In the order applied: rotate about the origin, move to the insertion point, then
            // take object coordinates to world ones.
            const Affine place = ObjectSystem(shape.extrusion)
                                     .Then(Translation(shape.points[0]))
                                     .Then(RotationZ(shape.rotation));
            // Block contents are first moved so the base point is at the origin, then scaled. With
            // base (1, 0, 0), scale (2, 2, 1) and an unrotated insertion at (10, 0), the block
            // point (2, 0) goes to (1, 0), then (2, 0), then (12, 0).
            const Affine size =
                Scaling(shape.scale).Then(Translation(Mul(block->second.base, -1.0)));
            // A rows or columns count of 0 or less draws nothing.
            for (int row = 0; row < shape.rows; ++row) {
                for (int column = 0; column < shape.columns; ++column) {
                    // Arrays of empty blocks draw nothing and still take time.
                    if (++instances_ > kMostInstances) {
                        return Fail(shape.line,
                                    "the drawing, its blocks drawn where they are "
                                    "inserted, has more than " +
                                        std::to_string(kMostInstances) + " entities");
                    }
                    // The cell offset comes after size and before place, so the array turns with
                    // the INSERT's rotation.
                    const Affine cell =
                        Translation({column * shape.column_spacing, row * shape.row_spacing, 0.0});
                    // The new map runs size, then cell, then place, then the enclosing map; the
                    // outermost block's name becomes inside at depth 0 and stays below it.
                    if (!Expand(block->second.shapes, map.Then(place).Then(cell).Then(size),
                                depth + 1, depth == 0 ? shape.block : inside)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    // ---- Shapes as paths ------------------------------------------------------

    bool Flatten(double pixels_per_unit) {
        // Clearing here lets the second pass start from nothing after the measuring pass.
        paths_.clear();
        points_ = 0;
        for (const Instance& instance : instances) {
            const size_t before = paths_.size();
            // The shape's stored points are spent first; curve cutting spends its extra points
            // inside FlattenShape. px is pixels per shape unit: pixels per drawing unit times how
            // far the placement stretches.
            if (!Spend(static_cast<long>(instance.shape->points.size()), *instance.shape) ||
                !FlattenShape(*instance.shape, instance.map,
                              pixels_per_unit * instance.map.Stretch())) {
                return false;
            }
            // AddPath knows neither the shape nor its map, so the paths this instance added are
            // labelled afterwards; the measuring pass adds none.
            for (size_t i = before; i < paths_.size(); ++i) {
                paths_[i].shape = instance.shape;
                paths_[i].map = instance.map;
            }
        }
        return true;
    }

    // Counts points before they are made, so no drawing can ask for more
    // than a drawing could ever hold.
    bool Spend(long points, const DxfShape& shape) {
        // The sum runs over the whole pass, so many small shapes fail as one large one would.
        points_ += points;
        if (points_ <= kMostPoints) return true;
        return Fail(shape.line,
                    "the drawing makes more than " + std::to_string(kMostPoints) + " points");
    }

    void AddPath(Path::Kind kind, const std::vector<Vec>& points, const Affine& map,
                 bool joinable) {
        if (measuring_) {
            // While measuring, only x and y of the mapped points widen the extent; the first point
            // seeds it.
            for (const Vec& point : points) {
                const Vec p = map.Apply(point);
                if (!extent_.any) {
                    extent_ = {p.x, p.x, p.y, p.y, true};
                    continue;
                }
                extent_.lo_x = std::min(extent_.lo_x, p.x),
                extent_.hi_x = std::max(extent_.hi_x, p.x);
                extent_.lo_y = std::min(extent_.lo_y, p.y),
                extent_.hi_y = std::max(extent_.hi_y, p.y);
            }
            return;
        }
        // Points are stored already mapped, so paths_ holds drawing coordinates.
        Path path;
        path.kind = kind;
        path.points.reserve(points.size());
        for (const Vec& p : points) path.points.push_back(map.Apply(p));
        path.joinable = joinable;
        paths_.push_back(std::move(path));
    }

    bool FlattenShape(const DxfShape& shape, const Affine& map, double px) {
        switch (shape.kind) {
            case DxfShape::kPoint:
                AddPath(Path::kDots, shape.points, map, false);
                return true;
            case DxfShape::kLine:
                AddPath(Path::kOpen, shape.points, map, true);
                return true;
            case DxfShape::kPolyline:
                return Polyline(shape, map, px);
            case DxfShape::kMesh: {
                AddPath(Path::kMesh, shape.points, map, false);
                // No path was added while measuring, so back() must not be touched.
                if (measuring_) return true;
                Path& mesh = paths_.back();
                mesh.m = shape.m, mesh.n = shape.n;
                mesh.closed_m = shape.closed_m, mesh.closed_n = shape.closed_n;
                return true;
            }
            case DxfShape::kCircle: {
                // The program's circle: n sides, from one step past 0 round
                // the way the program goes on its screen (y downward), so the
                // other way here.
                const int sides = std::max(72, Segments(2.0 * kPi, shape.radius * px));
                if (!Spend(sides, shape)) return false;
                std::vector<Vec> points;
                for (int i = 0; i < sides; ++i) {
                    const double a = -2.0 * kPi * (i + 1) / sides;
                    points.push_back({shape.center.x + shape.radius * std::cos(a),
                                      shape.center.y + shape.radius * std::sin(a), shape.center.z});
                }
                AddPath(Path::kClosed, points, map.Then(ObjectSystem(shape.extrusion)), false);
                return true;
            }
            case DxfShape::kArc: {
                // Anticlockwise from start to end, less than a whole turn
                // more; any angle, however many turns it counts, is one.
                const double start = std::fmod(shape.start, 360.0);
                double sweep = std::fmod(shape.end, 360.0) - start;
                if (sweep <= 0.0) sweep += 360.0;
                const double from = start * kPi / 180.0;
                sweep *= kPi / 180.0;
                // segments + 1 points, both ends included, so the arc's ends are exact for
                // joining.
                const int segments = Segments(sweep, shape.radius * px);
                if (!Spend(segments + 1, shape)) return false;
                std::vector<Vec> points;
                for (int i = 0; i <= segments; ++i) {
                    const double a = from + sweep * i / segments;
                    points.push_back({shape.center.x + shape.radius * std::cos(a),
                                      shape.center.y + shape.radius * std::sin(a), shape.center.z});
                }
                AddPath(Path::kOpen, points, map.Then(ObjectSystem(shape.extrusion)), true);
                return true;
            }
            case DxfShape::kEllipse:
                return Ellipse(shape, map, px);
            case DxfShape::kSpline:
                return Spline(shape, map, px);
            default:
                return true;
        }
    }

    bool Polyline(const DxfShape& shape, const Affine& map, double px) {
        const std::vector<Vec>& v = shape.points;
        if (v.empty()) return true;
        // A polyline not in one plane is kept as its vertices, straight between them; a closed one
        // is never joined to others.
        if (!shape.planar) {
            AddPath(shape.closed ? Path::kClosed : Path::kOpen, v, map, !shape.closed);
            return true;
        }
        // Vertices in the entity's plane at its elevation; a bulge makes the
        // way to the next vertex an arc: 4 atan(bulge) the angle it turns.
        std::vector<Vec> points;
        const size_t count = v.size();
        for (size_t i = 0; i < count; ++i) {
            const Vec a{v[i].x, v[i].y, shape.elevation};
            points.push_back(a);
            const bool last = i + 1 == count;
            if (last && !shape.closed) break;
            // A missing bulge counts as 0, a straight side.
            const double bulge = i < shape.bulges.size() ? shape.bulges[i] : 0.0;
            // For a closed polyline the last side wraps back to the first vertex.
            const Vec b{v[(i + 1) % count].x, v[(i + 1) % count].y, shape.elevation};
            const double chord = std::hypot(b.x - a.x, b.y - a.y);
            // Coincident vertices and straight sides add nothing between a and b.
            if (bulge == 0.0 || chord == 0.0) continue;
            const double angle = 4.0 * std::atan(bulge);
            // With bulge 1 the angle is 4 atan 1 = pi, a half circle: radius chord / 2 and offset
            // chord (1 - 1) / 4 = 0, so the centre is the chord's middle. A bulge between -1 and 0
            // makes angle and offset negative: clockwise, centre to the right.
            const double radius = chord / (2.0 * std::sin(std::fabs(angle) / 2.0));
            // The centre lies off the chord's middle, to the left for a bulge
            // turning anticlockwise.
            const double offset = chord * (1.0 - bulge * bulge) / (4.0 * bulge);
            const Vec middle{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, shape.elevation};
            const Vec left{-(b.y - a.y) / chord, (b.x - a.x) / chord, 0.0};
            const Vec center = Add(middle, Mul(left, offset));
            const double from = std::atan2(a.y - center.y, a.x - center.x);
            const int segments = Segments(angle, radius * px);
            if (!Spend(segments, shape)) return false;
            // Only the points inside the arc are added; b itself is pushed on the next turn, or,
            // for the closing side, is the first point, which a closed path does not repeat.
            for (int k = 1; k < segments; ++k) {
                const double t = from + angle * k / segments;
                points.push_back({center.x + radius * std::cos(t), center.y + radius * std::sin(t),
                                  shape.elevation});
            }
        }
        // Vertices are in object coordinates, so the object system comes before the placement map.
        AddPath(shape.closed ? Path::kClosed : Path::kOpen, points,
                map.Then(ObjectSystem(shape.extrusion)), !shape.closed);
        return true;
    }

    bool Ellipse(const DxfShape& shape, const Affine& map, double px) {
        const Vec major = shape.major;
        // The minor axis is perpendicular to the extrusion and the major axis, ratio times the
        // major's length when those two are perpendicular. Unlike circles and arcs, these points
        // are taken as world coordinates and get only the placement map.
        const Vec minor = Mul(Cross(Unit(shape.extrusion), major), shape.ratio);
        // Start and end are radians; an end equal to the start, within 1e-12, gives a whole
        // ellipse.
        const double start = std::fmod(shape.start, 2.0 * kPi);
        double sweep = std::fmod(shape.end, 2.0 * kPi) - start;
        if (sweep <= 1e-12) sweep += 2.0 * kPi;
        const bool whole = std::fabs(sweep - 2.0 * kPi) < 1e-9;
        // A whole ellipse gets at least 72 segments and is stored as that many points, the one
        // repeating the start left out; a part gets segments + 1 points.
        const int segments = std::max(whole ? 72 : 1, Segments(sweep, Length(major) * px));
        if (!Spend(segments + 1, shape)) return false;
        std::vector<Vec> points;
        for (int i = 0; i <= segments - (whole ? 1 : 0); ++i) {
            const double t = start + sweep * i / segments;
            points.push_back(
                Add(shape.center, Add(Mul(major, std::cos(t)), Mul(minor, std::sin(t)))));
        }
        AddPath(whole ? Path::kClosed : Path::kOpen, points, map, !whole);
        return true;
    }

    // De Boor's evaluation of the rational B-spline at u.
    static Vec SplineAt(const std::vector<Vec>& controls, const std::vector<double>& weights,
                        const std::vector<double>& knots, int degree, int span, double u) {
        // Works in homogeneous form: the degree + 1 controls of the span are multiplied by their
        // weights, blended pairwise degree times, and divided by the blended weight. span must lie
        // in [degree, controls - 1], and knots must reach index span + degree.
        std::vector<double> w(degree + 1);
        std::vector<Vec> d(degree + 1);
        for (int j = 0; j <= degree; ++j) {
            const int i = span - degree + j;
            w[j] = weights[i];
            d[j] = Mul(controls[i], weights[i]);
        }
        for (int r = 1; r <= degree; ++r) {
            for (int j = degree; j >= r; --j) {
                const int i = span - degree + j;
                const double denominator = knots[i + degree - r + 1] - knots[i];
                // Repeated knots give a zero denominator; alpha 0 keeps the left point instead of
                // dividing by zero.
                const double alpha = denominator == 0.0 ? 0.0 : (u - knots[i]) / denominator;
                d[j] = Add(Mul(d[j - 1], 1.0 - alpha), Mul(d[j], alpha));
                w[j] = w[j - 1] * (1.0 - alpha) + w[j] * alpha;
            }
        }
        // A zero blended weight leaves the point undivided.
        return w[degree] != 0.0 ? Mul(d[degree], 1.0 / w[degree]) : d[degree];
    }

    static double PolygonLength(const std::vector<Vec>& points, size_t from, size_t to) {
        // Length of the control polygon from index from to index to, used as the span's length
        // when choosing how finely to cut it.
        double length = 0.0;
        for (size_t i = from + 1; i <= to && i < points.size(); ++i) {
            length += Length(Sub(points[i], points[i - 1]));
        }
        return length;
    }

    bool Spline(const DxfShape& shape, const Affine& map, double px) {
        const int degree = shape.degree;
        const std::vector<Vec>& controls = shape.points;
        const int count = static_cast<int>(controls.size());
        std::vector<Vec> points;
        if (count == 0) {
            // Only fit points: a smooth curve through them (Catmull-Rom).
            const std::vector<Vec>& f = shape.fit;
            // Fewer than two fit points are kept as dots.
            if (f.size() < 2) {
                AddPath(Path::kDots, f, map, false);
                return true;
            }
            for (size_t i = 0; i + 1 < f.size(); ++i) {
                // At the ends, the first and last fit points stand in for the missing neighbours.
                const Vec& p0 = f[i == 0 ? 0 : i - 1];
                const Vec& p1 = f[i];
                const Vec& p2 = f[i + 1];
                const Vec& p3 = f[std::min(i + 2, f.size() - 1)];
                // Steps of about 3 pixels, between 8 and 256, and at most kMostSegments shared
                // among the fit points: a 600-pixel segment gets 200.
                const int steps = std::min(Count(std::ceil(Length(Sub(p2, p1)) * px / 3.0), 8, 256),
                                           std::max(1, kMostSegments / static_cast<int>(f.size())));
                if (!Spend(steps, shape)) return false;
                for (int k = 0; k < steps; ++k) {
                    // k stops before steps, so each segment begins at p1 (at t = 0 the sum is 2
                    // p1, halved) and ends where the next begins; the very last end is added after
                    // the loop.
                    const double t = static_cast<double>(k) / steps, t2 = t * t, t3 = t2 * t;
                    const Vec a = Mul(p1, 2.0);
                    const Vec b = Mul(Sub(p2, p0), t);
                    const Vec c =
                        Mul(Add(Sub(Mul(p0, 2.0), Mul(p1, 5.0)), Sub(Mul(p2, 4.0), p3)), t2);
                    const Vec e = Mul(Add(Sub(Mul(p1, 3.0), p0), Sub(p3, Mul(p2, 3.0))), t3);
                    points.push_back(Mul(Add(Add(a, b), Add(c, e)), 0.5));
                }
            }
            points.push_back(f.back());
        } else {
            if (count < degree + 1) {
                return Fail(shape.line, "SPLINE of degree " + std::to_string(degree) + " with " +
                                            std::to_string(count) + " control points");
            }
            std::vector<double> knots = shape.knots;
            if (knots.empty()) {
                // None given: the usual clamped, evenly spaced ones.
                for (int i = 0; i < count + degree + 1; ++i) {
                    // Clamped knots: degree + 1 zeros, then 1, 2, ..., then degree + 1 copies of
                    // count - degree. For 4 controls of degree 3 that is 0 0 0 0 1 1 1 1; for 5 of
                    // degree 2, 0 0 0 1 2 3 3 3.
                    knots.push_back(std::clamp(i - degree, 0, count - degree));
                }
            }
            // count + degree + 1 knots are needed, whether given or made.
            if (static_cast<int>(knots.size()) != count + degree + 1) {
                return Fail(shape.line, "SPLINE with " + std::to_string(knots.size()) + " knots; " +
                                            std::to_string(count) + " control points of degree " +
                                            std::to_string(degree) + " need " +
                                            std::to_string(count + degree + 1));
            }
            for (size_t i = 1; i < knots.size(); ++i) {
                if (knots[i] < knots[i - 1]) {
                    return Fail(shape.line, "SPLINE whose knots go down");
                }
            }
            std::vector<double> weights = shape.weights;
            // Weights of the wrong count, or any not above zero or not a number, are all replaced
            // by 1, which makes the curve non-rational.
            if (static_cast<int>(weights.size()) != count ||
                std::any_of(weights.begin(), weights.end(), [](double w) { return !(w > 0.0); })) {
                weights.assign(count, 1.0);
            }
            // Each span with knots[span + 1] above knots[span] is sampled from its start; repeated
            // knots make empty spans, which are skipped.
            for (int span = degree; span < count; ++span) {
                const double u0 = knots[span], u1 = knots[span + 1];
                if (!(u1 > u0)) continue;
                // The cut follows the control polygon of the span's degree + 1 controls, about 3
                // pixels a step within 8 to 256 and the kMostSegments share.
                const double length = PolygonLength(controls, span - degree, span) * px;
                const int steps = std::min(Count(std::ceil(length / 3.0), 8, 256),
                                           std::max(1, kMostSegments / count));
                if (!Spend(steps, shape)) return false;
                for (int k = 0; k < steps; ++k) {
                    points.push_back(SplineAt(controls, weights, knots, degree, span,
                                              u0 + (u1 - u0) * k / steps));
                }
            }
            // The end of the last span that is not empty.
            for (int span = count - 1; span >= degree; --span) {
                // Walking down from the last span finds the last nonempty one; its upper knot
                // gives the curve's end.
                if (knots[span + 1] > knots[span]) {
                    points.push_back(
                        SplineAt(controls, weights, knots, degree, span, knots[span + 1]));
                    break;
                }
            }
            // When every span is empty the curve shrinks to its first control point.
            if (points.empty()) points.push_back(controls.front());
        }
        // A spline is closed only when flagged, with more than two points, and with ends that meet
        // within a tolerance growing with their distance from the origin; the repeated end is then
        // dropped. A flagged spline whose ends do not meet stays open and joinable.
        const bool closed =
            shape.closed && points.size() > 2 &&
            Length(Sub(points.front(), points.back())) <= 1e-9 * (1.0 + Length(points.front()));
        if (closed) points.pop_back();
        AddPath(closed ? Path::kClosed : Path::kOpen, points, map, !closed);
        return true;
    }

    // ---- Onto the screen ----------------------------------------------------

    void Fit() {
        const double lo_x = extent_.lo_x, hi_x = extent_.hi_x;
        const double lo_y = extent_.lo_y, hi_y = extent_.hi_y;
        const double width = options_.work_right - options_.work_left - 2.0 * kFitMargin;
        const double height = options_.work_bottom - options_.work_top - 2.0 * kFitMargin;
        // Work area 0 to 640 across and 0 to 480 down, extent 0..100 by 0..50: width 632 and
        // height 472 give min(6.32, 9.44) = 6.32; offset_x = 320 - 316 = 4 and offset_y = 240 +
        // 158 = 398, so the drawing fills x 4 to 636 and y 82 to 398.
        const double dx = hi_x - lo_x, dy = hi_y - lo_y;
        // A drawing of one point, or with nothing measured, keeps scale 1 and is centred in the
        // work area.
        scale_ = 1.0;
        if (dx > 0.0 && dy > 0.0) {
            scale_ = std::min(width / dx, height / dy);
        } else if (dx > 0.0) {
            scale_ = width / dx;
        } else if (dy > 0.0) {
            scale_ = height / dy;
        }
        offset_x_ = (options_.work_left + options_.work_right) / 2.0 - scale_ * (lo_x + hi_x) / 2.0;
        // y is flipped as in Screen, so the extent's middle goes to the work area's middle.
        offset_y_ = (options_.work_top + options_.work_bottom) / 2.0 + scale_ * (lo_y + hi_y) / 2.0;
    }

    bool Screen(const Vec& p, const DxfShape& shape, VECTOR3D_TYPE* out) {
        // Screen y grows downward, so drawing y is subtracted; z is scaled but not moved.
        const double x = scale_ * p.x + offset_x_;
        const double y = offset_y_ - scale_ * p.y;
        const double z = scale_ * p.z;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
            // Near the largest double, the sums of fitting overflow.
            return Fail(shape.line, shape.name + " has coordinates too large to be drawn");
        }
        const double far = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
        if (far > kFarthest) {
            std::ostringstream text;
            text << shape.name << " reaches " << far << " pixels from the screen's corner at "
                 << scale_ << " pixels a unit; --fit or a smaller --scale brings it in";
            return Fail(shape.line, text.str());
        }
        *out = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1.0f};
        return true;
    }

    bool ScreenPoints(const Path& path, std::vector<VECTOR3D_TYPE>* out) {
        // Stops at the first point Screen refuses, with fault_ set and out partly filled.
        out->resize(path.points.size());
        for (size_t i = 0; i < path.points.size(); ++i) {
            if (!Screen(path.points[i], *path.shape, &(*out)[i])) return false;
        }
        return true;
    }

    static bool Meet(const VECTOR3D_TYPE& a, const VECTOR3D_TYPE& b) {
        return std::fabs(a.x - b.x) <= kJoinGap && std::fabs(a.y - b.y) <= kJoinGap &&
               std::fabs(a.z - b.z) <= kJoinGap;
    }

    // ---- The program's objects -----------------------------------------------

    void Emit(int16_t kind, std::vector<VECTOR3D_TYPE> points) {
        ExchangeObject object;
        object.kind = kind;
        object.points = std::move(points);
        outcome_->drawing.objects.push_back(std::move(object));
    }

    // A poly-line longer than an object holds goes in pieces that share their
    // ends, so it is drawn unbroken.
    void EmitPath(std::vector<VECTOR3D_TYPE> points, bool from_line) {
        // Only a two-point path from a LINE becomes a line object; a joined chain has
        // chain_is_line false and becomes a polygon.
        if (from_line && points.size() == 2) return Emit(LINE_OBJECT, std::move(points));
        if (static_cast<int>(points.size()) <= kMaxObjectPoints) {
            return Emit(POLYGON_OBJECT, std::move(points));
        }
        ++outcome_->pieces;
        // Pieces overlap by one point: with K as kMaxObjectPoints, 2K - 1 points make pieces 0 to
        // K - 1 and K - 1 to 2K - 2. pieces counts split paths, not pieces.
        for (size_t first = 0; first + 1 < points.size(); first += kMaxObjectPoints - 1) {
            const size_t last = std::min(points.size(), first + kMaxObjectPoints);
            Emit(POLYGON_OBJECT,
                 std::vector<VECTOR3D_TYPE>(points.begin() + first, points.begin() + last));
        }
    }

    void EmitDots(std::vector<VECTOR3D_TYPE> points) {
        // Dots share no points, so their pieces do not overlap.
        if (static_cast<int>(points.size()) > kMaxObjectPoints) ++outcome_->pieces;
        for (size_t first = 0; first < points.size(); first += kMaxObjectPoints) {
            const size_t last = std::min(points.size(), first + kMaxObjectPoints);
            Emit(POINT_OBJECT,
                 std::vector<VECTOR3D_TYPE>(points.begin() + first, points.begin() + last));
        }
    }

    bool EmitMesh(const Path& path) {
        std::vector<VECTOR3D_TYPE> grid;
        if (!ScreenPoints(path, &grid)) return false;
        const int m = path.m, n = path.n;
        // The grid is stored row by row, m rows of n points.
        auto at = [&](int row, int column) { return grid[static_cast<size_t>(row) * n + column]; };
        // A mesh closed across its columns repeats its first column, n + 1 points a side.
        const int per_side = n + (path.closed_n ? 1 : 0);
        // A mesh closed across its rows becomes one spin object when all its rings fit in one
        // object; otherwise it is drawn as lines and counted among pieces.
        if (path.closed_m && static_cast<long>(m) * per_side <= kMaxObjectPoints) {
            // Rings round the axis, as the program spins them; a ring closed
            // on itself repeats its first point.
            ExchangeObject object;
            object.kind = SPIN3D_OBJECT;
            object.per_side = static_cast<int16_t>(per_side);
            for (int row = 0; row < m; ++row) {
                for (int column = 0; column < per_side; ++column) {
                    object.points.push_back(at(row, column % n));
                }
            }
            // Axis ends, when the shape has them, go through the same placement and screen mapping
            // as the points; the first gets h 0, the second h 1.
            if (path.shape->axis) {
                for (int k = 0; k < 2; ++k) {
                    const Vec end = path.map.Apply((*path.shape->axis)[k]);
                    if (!Screen(end, *path.shape, &object.axis[k])) return false;
                    object.axis[k].h = k == 0 ? 0.0f : 1.0f;
                }
            }
            outcome_->drawing.objects.push_back(std::move(object));
            return true;
        }
        // Drawn as its rows and columns.
        if (path.closed_m) ++outcome_->pieces;
        for (int row = 0; row < m; ++row) {
            std::vector<VECTOR3D_TYPE> line;
            for (int column = 0; column < per_side; ++column) line.push_back(at(row, column % n));
            EmitPath(std::move(line), false);
        }
        for (int column = 0; column < n; ++column) {
            std::vector<VECTOR3D_TYPE> line;
            // A mesh closed across its rows repeats its first row at the end of each column.
            for (int row = 0; row < m + (path.closed_m ? 1 : 0); ++row) {
                line.push_back(at(row % m, column));
            }
            EmitPath(std::move(line), false);
        }
        return true;
    }

    bool MakeObjects() {
        // Paths become objects in their order. Consecutive dot paths of one numbered object and
        // layer merge into one dots list; open joinable paths on one layer merge into a chain
        // while their ends meet; anything else flushes both first, so emitted objects follow the
        // paths' order.
        std::vector<VECTOR3D_TYPE> chain;  // lines joined so far
        bool chain_is_line = false;
        const DxfShape* chain_shape = nullptr;
        std::vector<VECTOR3D_TYPE> dots;
        const DxfShape* dots_shape = nullptr;
        auto flush_chain = [&] {
            if (!chain.empty()) EmitPath(std::move(chain), chain_is_line);
            chain.clear();
        };
        auto flush_dots = [&] {
            if (!dots.empty()) EmitDots(std::move(dots));
            dots.clear();
        };
        std::vector<VECTOR3D_TYPE> points;
        for (const Path& path : paths_) {
            const DxfShape& shape = *path.shape;
            if (path.kind == Path::kDots) {
                flush_chain();
                // Points of one object, as `dxf` numbers them, stay one.
                if (!dots.empty() && (shape.object == 0 || shape.object != dots_shape->object ||
                                      shape.layer != dots_shape->layer)) {
                    flush_dots();
                }
                if (!ScreenPoints(path, &points)) return false;
                dots.insert(dots.end(), points.begin(), points.end());
                dots_shape = &shape;
                continue;
            }
            flush_dots();
            if (path.kind == Path::kMesh) {
                flush_chain();
                if (!EmitMesh(path)) return false;
                continue;
            }
            // A refused point sets fault_ and stops the import; a path with no points is skipped.
            if (!ScreenPoints(path, &points) || points.empty()) {
                if (!fault_.reason.empty()) return false;
                continue;
            }
            if (path.kind == Path::kClosed) {
                flush_chain();
                // The ring is closed in the object by repeating its first point.
                points.push_back(points.front());
                EmitPath(points, false);
                continue;
            }
            // Only with the join option, and only for open paths of shapes with no object number.
            const bool joinable = options_.join && path.joinable && shape.object == 0;
            if (!joinable) {
                flush_chain();
                EmitPath(points, shape.kind == DxfShape::kLine);
                continue;
            }
            // Joining needs the layer of the chain's first piece and ends that meet; a joined
            // chain is no longer a single line.
            if (!chain.empty() && chain_shape->layer == shape.layer && Join(&chain, points)) {
                chain_is_line = false;
                continue;
            }
            flush_chain();
            chain = points;
            chain_is_line = shape.kind == DxfShape::kLine;
            chain_shape = &shape;
            // A new chain holds one piece, which lets Join reverse it.
            chain_pieces_ = 1;
        }
        flush_chain();
        flush_dots();
        return true;
    }

    // Adds piece to the chain when one of its ends meets the chain's end
    // (or, while the chain is a single piece, its start).
    bool Join(std::vector<VECTOR3D_TYPE>* chain, std::vector<VECTOR3D_TYPE> piece) {
        // Chain [A, B] and piece [C, A]: B meets neither end and the chain is one piece, so it
        // turns to [B, A]; A meets the piece's back, so the piece turns to [A, C], and the chain
        // becomes [B, A, C]. A chain of several pieces is never reversed, and a failed try puts it
        // back.
        const bool single = chain_pieces_ == 1;
        if (!Meet(chain->back(), piece.front()) && Meet(chain->back(), piece.back())) {
            std::reverse(piece.begin(), piece.end());
        } else if (single && !Meet(chain->back(), piece.front())) {
            std::reverse(chain->begin(), chain->end());
            if (!Meet(chain->back(), piece.front()) && Meet(chain->back(), piece.back())) {
                std::reverse(piece.begin(), piece.end());
            }
            if (!Meet(chain->back(), piece.front())) {
                std::reverse(chain->begin(), chain->end());
                return false;
            }
        }
        if (!Meet(chain->back(), piece.front())) return false;
        // The piece's first point equals the chain's end within kJoinGap and is dropped.
        chain->insert(chain->end(), piece.begin() + 1, piece.end());
        ++chain_pieces_;
        return true;
    }

    const DxfContent& content_;
    const ImportOptions& options_;
    ImportOutcome* outcome_;
    DxfFault fault_;
    // Every drawable shape with its placement, filled once by Expand.
    std::vector<Instance> instances;
    // Kept shapes and array cells counted by Expand against kMostInstances.
    long instances_ = 0;
    // Points spent in the current Flatten pass.
    long points_ = 0;
    // The first pass of --fit only measures the drawing.
    bool measuring_ = false;
    // Bounds, in drawing units, of all the measuring pass saw; any is false until its first point.
    struct {
        double lo_x = 0.0, hi_x = 0.0, lo_y = 0.0, hi_y = 0.0;
        bool any = false;
    } extent_;
    // The current pass's paths, in instance order.
    std::vector<Path> paths_;
    // Screen x = scale_ * x + offset_x_ and screen y = offset_y_ - scale_ * y.
    double scale_ = 1.0, offset_x_ = 0.0, offset_y_ = 0.0;
    // Pieces joined into the current chain; Join may reverse the chain only while this is 1.
    int chain_pieces_ = 0;
};

}  // namespace

// Starts from an empty outcome carrying the screen size from the options, then runs every stage;
// on failure fault holds the line and reason.
bool ImportDxf(const DxfContent& content, const ImportOptions& options, ImportOutcome* outcome,
               DxfFault* fault) {
    *outcome = ImportOutcome{};
    outcome->drawing.maxx = options.maxx;
    outcome->drawing.maxy = options.maxy;
    Importer importer(content, options, outcome);
    return importer.Run(fault);
}

std::string EncodeDrawingFile(const ExchangeDrawing& drawing) {
    // The header fills the first kCadHeaderBytes: largest x and y and the object count, each cast
    // to int16_t.
    std::string bytes(kCadHeaderBytes, '\0');
    EncodeCadHeader({static_cast<int16_t>(drawing.maxx), static_cast<int16_t>(drawing.maxy),
                     static_cast<int16_t>(drawing.objects.size())},
                    bytes.data());
    std::vector<VIEW_COORD_TYPE> screen;
    for (const ExchangeObject& object : drawing.objects) {
        // The points are copied so MapToScreen can work beside them; record.vPts and sPts point
        // into these local vectors and are valid only for this turn of the loop.
        std::vector<VECTOR3D_TYPE> points = object.points;
        screen.assign(points.size(), VIEW_COORD_TYPE{});
        // The engine's own arithmetic for what a record holds beside its points.
        OBJECT_TYPE record{};
        record.Ident = object.kind;
        record.Operation = OP_CREATE;
        record.NumPts = static_cast<int16_t>(points.size());
        // Only spin objects carry a count of points per side.
        record.PtsPerSide = object.kind == SPIN3D_OBJECT ? object.per_side : 0;
        record.vCenter = {0.0f, 0.0f, 0.0f, 1.0f};
        record.vAxis[0] = object.axis[0];
        record.vAxis[1] = object.axis[1];
        record.vPts = points.data();
        record.sPts = screen.data();
        // Points and axis ends are mapped to the screen before CenterMinMaxObject is given the
        // filled record.
        for (size_t i = 0; i < points.size(); ++i) MapToScreen(&points[i], &screen[i]);
        for (int k = 0; k < 2; ++k) MapToScreen(&record.vAxis[k], &record.sAxis[k]);
        CenterMinMaxObject(&record);
        // The spin operation is set only after CenterMinMaxObject has run, so that call sees
        // OP_CREATE.
        if (object.kind == SPIN3D_OBJECT) record.Operation = OP_SPIN3D;
        const size_t at = bytes.size();
        // Each record is its head followed by its points at fixed sizes, appended after the header
        // in object order.
        bytes.resize(at + kCadRecordHeadBytes + points.size() * kCadPointBytes);
        EncodeRecordHead(record, 0, bytes.data() + at);
        for (size_t i = 0; i < points.size(); ++i) {
            EncodePoint(points[i], bytes.data() + at + kCadRecordHeadBytes + i * kCadPointBytes);
        }
    }
    return bytes;
}
