// SPDX-License-Identifier: GPL-2.0-or-later
#include "hidden_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>
#include <utility>

#include "spun_quads.h"

namespace {

// Depths are single-precision floats in the file; two depths this close (for
// the size of the numbers involved) are the same depth.
constexpr double kRelativeSlack = 1e-4;
// Pieces of a stroke shorter than this (in pixels) are rounding, not sight.
constexpr double kShortestPiece = 1e-6;
// The grid's cells: small enough that a short stroke meets few faces, few
// enough that the grid stays small for a drawing far beyond the screen.
constexpr int kSmallestCell = 8;
constexpr int kMostCells = 1 << 16;
// The depth buffer's tiles are 8 x 8 pixels.
constexpr int kTileShift = 3;
// Areas of fewer rows than twice this are not worth a second thread.
constexpr int kSmallestHalf = 32;

struct Triangle {
    int x[3], y[3];  // counter-clockwise on the screen's axes: edge functions >= 0 inside
    double a, b, c;  // depth plane z = a x + b y + c
    double bias;     // how much nearer than a point it must be to hide it
    double zmin;     // the nearest depth it reaches
    int object;
    // Its quadrilateral: corner is point j of ring k, across is point j of the
    // next ring; its edges run corner, corner + 1, across + 1, across.
    int corner, across;
};

struct Polygon {
    std::vector<int> x, y;  // the outline, without the repeated first point
    double a, b, c, bias, zmin;
    int object;
};

struct Box {
    int left, top, right, bottom;
};

// Where a face or a stroke meets the region, if anywhere.
bool Clip(Box box, const WorkArea& region, Box* clipped) {
    if (!region.Empty()) {
        box.left = std::max(box.left, region.left);
        box.top = std::max(box.top, region.top);
        box.right = std::min(box.right, region.right);
        box.bottom = std::min(box.bottom, region.bottom);
    }
    *clipped = box;
    return box.left <= box.right && box.top <= box.bottom;
}

double DepthSlack(double largest_depth) {
    return kRelativeSlack * (1.0 + largest_depth);
}

// The depth a point of the plane changes by within half a pixel.
double HalfPixelOfSlope(double a, double b) {
    return 0.5 * (std::fabs(a) + std::fabs(b));
}

int64_t EdgeFunction(int px, int py, int qx, int qy, int x, int y) {
    return int64_t{qx - px} * (y - py) - int64_t{qy - py} * (x - px);
}

// Hidden parts of one segment, as sorted, merged parameter intervals of [0, 1].
class Intervals {
  public:
    explicit Intervals(double merge_gap) : merge_gap_(merge_gap) {}

    void Add(double lo, double hi) {
        if (hi <= lo) return;
        auto at = std::lower_bound(spans_.begin(), spans_.end(), std::make_pair(lo, hi));
        at = spans_.insert(at, {lo, hi});
        // Merge with the neighbours it touches or nearly touches.
        if (at != spans_.begin() && std::prev(at)->second + merge_gap_ >= at->first) {
            --at;
            at->second = std::max(at->second, std::next(at)->second);
            spans_.erase(std::next(at));
        }
        while (std::next(at) != spans_.end() && at->second + merge_gap_ >= std::next(at)->first) {
            at->second = std::max(at->second, std::next(at)->second);
            spans_.erase(std::next(at));
        }
    }

    bool Covers(double lo, double hi) const {
        for (const auto& span : spans_) {
            if (span.first <= lo + merge_gap_ && span.second + merge_gap_ >= hi) return true;
        }
        return false;
    }

    // The parts of [0, 1] no interval holds.
    std::vector<std::pair<double, double>> Complement() const {
        std::vector<std::pair<double, double>> visible;
        double from = 0.0;
        for (const auto& span : spans_) {
            if (span.first - from > merge_gap_) visible.push_back({from, span.first});
            from = std::max(from, span.second);
        }
        if (1.0 - from > merge_gap_) visible.push_back({from, 1.0});
        return visible;
    }

  private:
    double merge_gap_;
    std::vector<std::pair<double, double>> spans_;
};

// A segment of a stroke between two of its object's points.
struct Segment {
    double ax, ay, az;  // start
    double dx, dy, dz;  // end minus start
    int object;
    int from, to;  // point indexes
};

bool OwnEdge(const Triangle& t, const Segment& s) {
    if (t.object != s.object) return false;
    const int c = t.corner, a = t.across;
    const int edges[4][2] = {{c, c + 1}, {c + 1, a + 1}, {a + 1, a}, {a, c}};
    for (const auto& edge : edges) {
        if ((s.from == edge[0] && s.to == edge[1]) || (s.from == edge[1] && s.to == edge[0]))
            return true;
    }
    return false;
}

// Where along the segment (t in [lo, hi]) the segment's point lies inside the
// triangle and behind it; empty when lo >= hi afterwards.
void BehindTriangle(const Triangle& t, const Segment& s, double* lo, double* hi) {
    for (int k = 0; k < 3 && *lo < *hi; ++k) {
        const int px = t.x[k], py = t.y[k];
        const int qx = t.x[(k + 1) % 3], qy = t.y[(k + 1) % 3];
        const double ex = qx - px, ey = qy - py;
        const double e0 = ex * (s.ay - py) - ey * (s.ax - px);
        const double e1 = ex * s.dy - ey * s.dx;
        if (e1 == 0.0) {
            if (e0 < 0.0) *hi = *lo;
        } else if (e1 > 0.0) {
            *lo = std::max(*lo, -e0 / e1);
        } else {
            *hi = std::min(*hi, -e0 / e1);
        }
    }
    if (*lo >= *hi) return;
    // Behind: the segment's depth exceeds the face's by more than the bias.
    const double d0 = s.az - (t.a * s.ax + t.b * s.ay + t.c) - t.bias;
    const double d1 = s.dz - (t.a * s.dx + t.b * s.dy);
    if (d1 == 0.0) {
        if (d0 <= 0.0) *hi = *lo;
    } else if (d1 > 0.0) {
        *lo = std::max(*lo, -d0 / d1);
    } else {
        *hi = std::min(*hi, -d0 / d1);
    }
}

bool InsideOutline(const Polygon& p, double x, double y) {
    bool inside = false;
    const size_t n = p.x.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = p.x[i], yi = p.y[i], xj = p.x[j], yj = p.y[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// The parts of [lo, hi] where the segment lies inside the outline (even-odd)
// and behind the face.
void BehindPolygon(const Polygon& p, const Segment& s, double lo, double hi, Intervals* hidden) {
    std::vector<double> cuts = {lo, hi};
    const size_t n = p.x.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double ex = p.x[i] - p.x[j], ey = p.y[i] - p.y[j];
        const double denominator = s.dx * ey - s.dy * ex;
        if (denominator == 0.0) continue;
        const double wx = p.x[j] - s.ax, wy = p.y[j] - s.ay;
        const double t = (wx * ey - wy * ex) / denominator;
        const double u = (wx * s.dy - wy * s.dx) / denominator;
        if (u >= 0.0 && u <= 1.0 && t > lo && t < hi) cuts.push_back(t);
    }
    std::sort(cuts.begin(), cuts.end());
    const double d0 = s.az - (p.a * s.ax + p.b * s.ay + p.c) - p.bias;
    const double d1 = s.dz - (p.a * s.dx + p.b * s.dy);
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        double from = cuts[k], to = cuts[k + 1];
        if (to <= from) continue;
        const double mid = 0.5 * (from + to);
        if (!InsideOutline(p, s.ax + mid * s.dx, s.ay + mid * s.dy)) continue;
        if (d1 == 0.0) {
            if (d0 <= 0.0) continue;
        } else if (d1 > 0.0) {
            from = std::max(from, -d0 / d1);
        } else {
            to = std::min(to, -d0 / d1);
        }
        hidden->Add(from, to);
    }
}

bool MakeTriangle(const ScreenObject& object, int object_index, int p, int q, int r, int corner,
                  int across, Triangle* made) {
    const ScreenPoint* v[3] = {&object.points[static_cast<size_t>(p)],
                               &object.points[static_cast<size_t>(q)],
                               &object.points[static_cast<size_t>(r)]};
    int64_t area = EdgeFunction(v[0]->x, v[0]->y, v[1]->x, v[1]->y, v[2]->x, v[2]->y);
    if (area == 0) return false;  // edge-on: it covers no area of the screen
    if (area < 0) std::swap(v[1], v[2]);
    Triangle& t = *made;
    for (int k = 0; k < 3; ++k) {
        t.x[k] = v[k]->x;
        t.y[k] = v[k]->y;
    }
    const double ux = v[1]->x - v[0]->x, uy = v[1]->y - v[0]->y,
                 uz = static_cast<double>(v[1]->z) - v[0]->z;
    const double wx = v[2]->x - v[0]->x, wy = v[2]->y - v[0]->y,
                 wz = static_cast<double>(v[2]->z) - v[0]->z;
    const double nx = uy * wz - uz * wy;
    const double ny = uz * wx - ux * wz;
    const double nz = ux * wy - uy * wx;
    t.a = -nx / nz;
    t.b = -ny / nz;
    t.c = v[0]->z - t.a * v[0]->x - t.b * v[0]->y;
    double largest = 0.0;
    t.zmin = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        largest = std::max(largest, std::fabs(static_cast<double>(v[k]->z)));
        t.zmin = std::min(t.zmin, static_cast<double>(v[k]->z));
    }
    t.bias = HalfPixelOfSlope(t.a, t.b) + DepthSlack(largest);
    t.object = object_index;
    t.corner = corner;
    t.across = across;
    return true;
}

// The plane that fits the outline best (Newell's normal through the centroid);
// a face seen edge-on covers nothing.
bool MakePolygon(const ScreenObject& object, int object_index, Polygon* made) {
    const size_t n = object.points.size() - 1;
    Polygon& p = *made;
    p.x.clear();
    p.y.clear();
    double nx = 0, ny = 0, nz = 0, cx = 0, cy = 0, cz = 0;
    for (size_t i = 0; i < n; ++i) {
        const ScreenPoint& u = object.points[i];
        const ScreenPoint& w = object.points[(i + 1) % n];
        nx += (static_cast<double>(u.y) - w.y) * (static_cast<double>(u.z) + w.z);
        ny += (static_cast<double>(u.z) - w.z) * (static_cast<double>(u.x) + w.x);
        nz += (static_cast<double>(u.x) - w.x) * (static_cast<double>(u.y) + w.y);
        cx += u.x;
        cy += u.y;
        cz += u.z;
        p.x.push_back(u.x);
        p.y.push_back(u.y);
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length == 0.0 || std::fabs(nz) <= 1e-9 * length) return false;
    cx /= static_cast<double>(n);
    cy /= static_cast<double>(n);
    cz /= static_cast<double>(n);
    p.a = -nx / nz;
    p.b = -ny / nz;
    p.c = cz - p.a * cx - p.b * cy;
    // The outline's points lie off the plane by what truncating them to the
    // screen moved them: the bias allows for that too.
    double largest = 0.0, off_plane = 0.0;
    p.zmin = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i) {
        const ScreenPoint& u = object.points[i];
        const double on_plane = p.a * u.x + p.b * u.y + p.c;
        largest = std::max(largest, std::fabs(static_cast<double>(u.z)));
        off_plane = std::max(off_plane, std::fabs(on_plane - u.z));
        p.zmin = std::min(p.zmin, on_plane);
    }
    p.bias = HalfPixelOfSlope(p.a, p.b) + off_plane + DepthSlack(largest);
    p.object = object_index;
    return true;
}

// Every face of the objects, in the order given (all of them when order is
// empty): the facets of spun objects as pairs of triangles, closed polygons
// whole. covers_nothing(object, box, zmin) may pass over a face of objects[object]
// before it is made: one whose nearest point lies at zmin and that stays
// inside box.
template <typename CoversNothing, typename OnTriangle, typename OnPolygon>
void VisitFaces(const std::vector<ScreenObject>& objects, const std::vector<int>& order,
                CoversNothing covers_nothing, OnTriangle on_triangle, OnPolygon on_polygon) {
    Triangle triangle;
    Polygon polygon;
    const size_t count = order.empty() ? objects.size() : order.size();
    for (size_t o = 0; o < count; ++o) {
        const int index = order.empty() ? static_cast<int>(o) : order[o];
        const ScreenObject& object = objects[static_cast<size_t>(index)];
        if (IsClosedPolygon(object)) {
            if (MakePolygon(object, index, &polygon)) on_polygon(polygon);
            continue;
        }
        if (object.ident != SPIN3D_OBJECT) continue;
        const ScreenPoint* pts = object.points.data();
        // p and q are neighbours on one ring, s and r the same two meridians' next points.
        ForEachSpunQuad(static_cast<int>(object.points.size()), object.per_side,
                        [&](int p, int s, int r, int q) {
                            const Box box{std::min({pts[p].x, pts[q].x, pts[r].x, pts[s].x}),
                                          std::min({pts[p].y, pts[q].y, pts[r].y, pts[s].y}),
                                          std::max({pts[p].x, pts[q].x, pts[r].x, pts[s].x}),
                                          std::max({pts[p].y, pts[q].y, pts[r].y, pts[s].y})};
                            const float zmin = std::min({pts[p].z, pts[q].z, pts[r].z, pts[s].z});
                            if (covers_nothing(index, box, zmin)) return;
                            if (MakeTriangle(object, index, p, q, r, p, s, &triangle)) {
                                on_triangle(triangle);
                            }
                            if (MakeTriangle(object, index, p, r, s, p, s, &triangle)) {
                                on_triangle(triangle);
                            }
                        });
    }
}

}  // namespace

struct HiddenLineScene::Faces {
    std::vector<Triangle> triangles;
    std::vector<Polygon> polygons;
    // A grid over the faces: each cell lists the faces that reach it, nearest
    // first, so a search can stop at the first face beyond what it tests.
    int left = 0, top = 0, cell = kSmallestCell, columns = 0, rows = 0;
    std::vector<uint32_t> first;  // cell c's faces are ids[first[c] .. first[c + 1])
    std::vector<int32_t> ids;     // a triangle's index, or the triangles' count plus a polygon's

    double Zmin(int32_t id) const {
        return id < static_cast<int32_t>(triangles.size())
                   ? triangles[static_cast<size_t>(id)].zmin
                   : polygons[static_cast<size_t>(id) - triangles.size()].zmin;
    }

    // Made when a stroke is first cut: the screen's depth buffer needs neither
    // the faces kept nor the grid.
    void Build();
    void BuildGrid();
    void EnsureBuilt() {
        if (!built) Build();
    }
    const std::vector<ScreenObject>* objects = nullptr;
    WorkArea region;
    bool built = false;
    Box BoxOf(int32_t id) const;

    // Adds to hidden where the segment, between parameters t0 and t1 (inside
    // one cell), passes behind a face of that cell.
    void HidePiece(const Segment& s, int cell_index, double t0, double t1, Intervals* hidden) const;
    bool PointHidden(double x, double y, double z) const;
};

Box HiddenLineScene::Faces::BoxOf(int32_t id) const {
    if (id < static_cast<int32_t>(triangles.size())) {
        const Triangle& t = triangles[static_cast<size_t>(id)];
        return {std::min({t.x[0], t.x[1], t.x[2]}), std::min({t.y[0], t.y[1], t.y[2]}),
                std::max({t.x[0], t.x[1], t.x[2]}), std::max({t.y[0], t.y[1], t.y[2]})};
    }
    const Polygon& p = polygons[static_cast<size_t>(id) - triangles.size()];
    return {*std::min_element(p.x.begin(), p.x.end()), *std::min_element(p.y.begin(), p.y.end()),
            *std::max_element(p.x.begin(), p.x.end()), *std::max_element(p.y.begin(), p.y.end())};
}

void HiddenLineScene::Faces::BuildGrid() {
    const int32_t count = static_cast<int32_t>(triangles.size() + polygons.size());
    struct Entry {
        double zmin;
        int32_t id;
        Box box;  // clipped to the region
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(count));
    Box extent{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
               std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    for (int32_t id = 0; id < count; ++id) {
        Box box;
        if (!Clip(BoxOf(id), region, &box)) continue;
        entries.push_back({Zmin(id), id, box});
        extent = {std::min(extent.left, box.left), std::min(extent.top, box.top),
                  std::max(extent.right, box.right), std::max(extent.bottom, box.bottom)};
    }
    if (entries.empty()) return;
    left = extent.left;
    top = extent.top;
    const int64_t width = int64_t{extent.right} - extent.left + 1;
    const int64_t height = int64_t{extent.bottom} - extent.top + 1;
    int64_t size = kSmallestCell;
    while (((width + size - 1) / size) * ((height + size - 1) / size) > kMostCells) size *= 2;
    cell = static_cast<int>(size);
    columns = static_cast<int>((width + size - 1) / size);
    rows = static_cast<int>((height + size - 1) / size);

    // Nearest first in every cell: fill the cells in the order of depth.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.zmin < b.zmin || (a.zmin == b.zmin && a.id < b.id);
    });
    first.assign(static_cast<size_t>(columns) * rows + 1, 0);
    auto for_cells = [&](const Box& box, auto visit) {
        const int c0 = static_cast<int>((int64_t{box.left} - left) / cell);
        const int c1 = static_cast<int>((int64_t{box.right} - left) / cell);
        const int r0 = static_cast<int>((int64_t{box.top} - top) / cell);
        const int r1 = static_cast<int>((int64_t{box.bottom} - top) / cell);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) visit(static_cast<size_t>(r) * columns + c);
    };
    for (const Entry& e : entries) for_cells(e.box, [&](size_t at) { ++first[at + 1]; });
    for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
    ids.assign(first.back(), 0);
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (const Entry& e : entries) for_cells(e.box, [&](size_t at) { ids[next[at]++] = e.id; });
}

void HiddenLineScene::Faces::HidePiece(const Segment& s, int cell_index, double t0, double t1,
                                       Intervals* hidden) const {
    const double z_far = std::max(s.az + t0 * s.dz, s.az + t1 * s.dz);
    const double x0 = s.ax + t0 * s.dx, x1 = s.ax + t1 * s.dx;
    const double y0 = s.ay + t0 * s.dy, y1 = s.ay + t1 * s.dy;
    const double piece_left = std::min(x0, x1), piece_right = std::max(x0, x1);
    const double piece_top = std::min(y0, y1), piece_bottom = std::max(y0, y1);
    const uint32_t end = first[static_cast<size_t>(cell_index) + 1];
    const int32_t triangle_count = static_cast<int32_t>(triangles.size());
    for (uint32_t k = first[static_cast<size_t>(cell_index)]; k < end; ++k) {
        const int32_t id = ids[k];
        // Nothing from here on lies nearer than the piece's farthest point.
        if (Zmin(id) >= z_far) break;
        if (id < triangle_count) {
            const Triangle& t = triangles[static_cast<size_t>(id)];
            if (OwnEdge(t, s)) continue;
            if (piece_right < std::min({t.x[0], t.x[1], t.x[2]}) ||
                piece_left > std::max({t.x[0], t.x[1], t.x[2]}) ||
                piece_bottom < std::min({t.y[0], t.y[1], t.y[2]}) ||
                piece_top > std::max({t.y[0], t.y[1], t.y[2]}))
                continue;
            double lo = t0, hi = t1;
            BehindTriangle(t, s, &lo, &hi);
            if (lo >= hi) continue;
            hidden->Add(lo, hi);
        } else {
            const Polygon& p = polygons[static_cast<size_t>(id - triangle_count)];
            if (p.object == s.object) continue;  // its outline is all its own edges
            BehindPolygon(p, s, t0, t1, hidden);
        }
        if (hidden->Covers(t0, t1)) break;
    }
}

bool HiddenLineScene::Faces::PointHidden(double x, double y, double z) const {
    if (columns == 0) return false;
    const double cx = std::floor((x - left) / cell), cy = std::floor((y - top) / cell);
    if (cx < 0 || cy < 0 || cx >= columns || cy >= rows) return false;
    const size_t at = static_cast<size_t>(cy) * columns + static_cast<size_t>(cx);
    const int32_t triangle_count = static_cast<int32_t>(triangles.size());
    for (uint32_t k = first[at]; k < first[at + 1]; ++k) {
        const int32_t id = ids[k];
        if (Zmin(id) >= z) break;
        if (id < triangle_count) {
            const Triangle& t = triangles[static_cast<size_t>(id)];
            bool inside = true;
            for (int e = 0; e < 3 && inside; ++e) {
                const int n = (e + 1) % 3;
                inside = (static_cast<double>(t.x[n]) - t.x[e]) * (y - t.y[e]) -
                             (static_cast<double>(t.y[n]) - t.y[e]) * (x - t.x[e]) >=
                         0.0;
            }
            if (inside && z - (t.a * x + t.b * y + t.c) > t.bias) return true;
        } else {
            const Polygon& p = polygons[static_cast<size_t>(id - triangle_count)];
            if (InsideOutline(p, x, y) && z - (p.a * x + p.b * y + p.c) > p.bias) return true;
        }
    }
    return false;
}

HiddenLineScene::HiddenLineScene(const std::vector<ScreenObject>& objects, WorkArea region)
    : objects_(objects), faces_(new Faces) {
    faces_->objects = &objects;
    faces_->region = region;
}

void HiddenLineScene::Faces::Build() {
    built = true;
    size_t triangle_count = 0;
    for (const ScreenObject& object : *objects) {
        if (object.ident == SPIN3D_OBJECT) triangle_count += 2 * object.points.size();
    }
    triangles.reserve(triangle_count);
    VisitFaces(
        *objects, {}, [](int, const Box&, float) { return false; },
        [this](const Triangle& t) { triangles.push_back(t); },
        [this](const Polygon& p) { polygons.push_back(p); });
    BuildGrid();
}

HiddenLineScene::~HiddenLineScene() {
    delete faces_;
}

int HiddenLineScene::FaceCount() const {
    faces_->EnsureBuilt();
    return static_cast<int>(faces_->triangles.size() + faces_->polygons.size());
}

std::vector<VisibleRun> HiddenLineScene::VisibleRuns(int object, const Stroke& stroke) const {
    faces_->EnsureBuilt();
    if (!coarse_made_) {
        coarse_made_ = true;
        if (pass_over_covered_ && !faces_->region.Empty()) coarse_ = Depth(faces_->region);
    }
    const ScreenObject& o = objects_[static_cast<size_t>(object)];
    std::vector<VisibleRun> runs;
    auto point = [&](int index) { return o.points[static_cast<size_t>(index)]; };
    if (stroke.indexes.size() == 1) {
        const ScreenPoint p = point(stroke.indexes[0]);
        if (!faces_->PointHidden(p.x, p.y, p.z)) runs.push_back({{double(p.x), double(p.y)}});
        return runs;
    }
    bool open = false;  // the last run reaches the current segment's start
    for (size_t m = 0; m + 1 < stroke.indexes.size(); ++m) {
        const ScreenPoint a = point(stroke.indexes[m]), b = point(stroke.indexes[m + 1]);
        Segment s{double(a.x),          double(a.y),       double(a.z), double(b.x) - a.x,
                  double(b.y) - a.y,    double(b.z) - a.z, object,      stroke.indexes[m],
                  stroke.indexes[m + 1]};
        if (s.dx == 0.0 && s.dy == 0.0) {
            // Both ends on one pixel: seen where the nearer end is seen.
            const double z = std::min(s.az, s.az + s.dz);
            if (faces_->PointHidden(s.ax, s.ay, z)) {
                open = false;
            } else if (!open) {
                runs.push_back({{s.ax, s.ay}});
                open = true;
            }
            continue;
        }
        if (!coarse_.area.Empty() &&
            coarse_.BehindEverything(a.x, a.y, b.x, b.y, std::min(a.z, b.z))) {
            open = false;
            continue;
        }
        const double length = std::hypot(s.dx, s.dy);
        Intervals hidden(kShortestPiece / length);
        if (faces_->columns > 0) {
            // The cells the segment crosses, each with the part of it inside.
            const double x0 = std::min(s.ax, s.ax + s.dx), x1 = std::max(s.ax, s.ax + s.dx);
            const double y0 = std::min(s.ay, s.ay + s.dy), y1 = std::max(s.ay, s.ay + s.dy);
            const Faces& f = *faces_;
            const int c0 = std::max(0, static_cast<int>(std::floor((x0 - f.left) / f.cell)));
            const int c1 = std::min(f.columns - 1, static_cast<int>((x1 - f.left) / f.cell));
            const int r0 = std::max(0, static_cast<int>(std::floor((y0 - f.top) / f.cell)));
            const int r1 = std::min(f.rows - 1, static_cast<int>((y1 - f.top) / f.cell));
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c) {
                    // Liang-Barsky: the segment's part inside the cell.
                    const double left = f.left + double(c) * f.cell;
                    const double top = f.top + double(r) * f.cell;
                    double t0 = 0.0, t1 = 1.0;
                    const double p[4] = {-s.dx, s.dx, -s.dy, s.dy};
                    const double q[4] = {s.ax - left, left + f.cell - s.ax, s.ay - top,
                                         top + f.cell - s.ay};
                    for (int k = 0; k < 4 && t0 <= t1; ++k) {
                        if (p[k] == 0.0) {
                            if (q[k] < 0.0) t1 = -1.0;
                        } else if (p[k] < 0.0) {
                            t0 = std::max(t0, q[k] / p[k]);
                        } else {
                            t1 = std::min(t1, q[k] / p[k]);
                        }
                    }
                    if (t0 > t1 || hidden.Covers(t0, t1)) continue;
                    f.HidePiece(s, r * f.columns + c, t0, t1, &hidden);
                }
            }
        }
        // A piece that starts where the stroke's last one ended goes on with
        // its run; after a hidden part, a new run begins.
        const double tolerance = kShortestPiece / length;
        bool reaches_end = false;
        for (const auto& [lo, hi] : hidden.Complement()) {
            const PathPoint start{s.ax + lo * s.dx, s.ay + lo * s.dy};
            const PathPoint end{s.ax + hi * s.dx, s.ay + hi * s.dy};
            if (open && lo <= tolerance) {
                runs.back().push_back(end);
            } else {
                runs.push_back({start, end});
            }
            open = false;
            reaches_end = hi >= 1.0 - tolerance;
        }
        open = reaches_end;
    }
    return runs;
}

HiddenLineScene::DepthBuffer HiddenLineScene::Depth(const WorkArea& area) const {
    DepthBuffer depth;
    depth.area = area;
    if (area.Empty()) return depth;
    const int width = area.Width(), height = area.Height();
    const size_t size = static_cast<size_t>(width) * height;
    // The depth in front of which a stroke is seen, pixel by pixel: the
    // nearest face's depth there plus its bias.
    std::vector<float>& nearest = depth.nearest;
    nearest.assign(size, std::numeric_limits<float>::infinity());
    // Tiles of 8 x 8 pixels keep the farthest of those values, so a facet
    // that lies behind everything already in its tiles is passed over before
    // it is even made. Faces go in nearest object first, so the tiles fill
    // with what is in front early: in a drawing where many surfaces overlap,
    // most facets behind them cost a comparison or two.
    const int tiles_x = (width + (1 << kTileShift) - 1) >> kTileShift;
    const int tiles_y = (height + (1 << kTileShift) - 1) >> kTileShift;
    depth.tiles_x = tiles_x;
    std::vector<float>& tile_far = depth.tile_far;
    tile_far.assign(static_cast<size_t>(tiles_x) * tiles_y, std::numeric_limits<float>::infinity());
    // A tile drawn into keeps its old farthest value, which is never nearer
    // than the true one; it is brought up to date at most once an object, as
    // an object's own facets do not cover one another enough to be worth it.
    std::vector<uint8_t> tile_stale(tile_far.size(), 0);
    std::vector<int> tile_updated_for(tile_far.size(), -1);
    auto farthest_in_tile = [&](int tx, int ty, int object) {
        const size_t t = static_cast<size_t>(ty) * tiles_x + tx;
        if (tile_stale[t] != 0 && tile_updated_for[t] != object) {
            tile_stale[t] = 0;
            tile_updated_for[t] = object;
            float farthest = -std::numeric_limits<float>::infinity();
            const int x0 = tx << kTileShift, y0 = ty << kTileShift;
            const int x1 = std::min(width, x0 + (1 << kTileShift));
            const int y1 = std::min(height, y0 + (1 << kTileShift));
            for (int y = y0; y < y1; ++y) {
                const float* row = &nearest[static_cast<size_t>(y) * width];
                for (int x = x0; x < x1; ++x) farthest = std::max(farthest, row[x]);
            }
            tile_far[t] = farthest;
        }
        return tile_far[t];
    };
    auto covers_nothing = [&](int object, const Box& face_box, float zmin) {
        Box box;
        if (!Clip(face_box, area, &box)) return true;
        if (!pass_over_covered_) return false;
        const int tx0 = (box.left - area.left) >> kTileShift;
        const int tx1 = (box.right - area.left) >> kTileShift;
        const int ty0 = (box.top - area.top) >> kTileShift;
        const int ty1 = (box.bottom - area.top) >> kTileShift;
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx)
                if (farthest_in_tile(tx, ty, object) > zmin) return false;
        return true;
    };
    auto mark_stale = [&](int y, int x0, int x1) {
        const size_t row = static_cast<size_t>((y - area.top) >> kTileShift) * tiles_x;
        for (int tx = (x0 - area.left) >> kTileShift; tx <= (x1 - area.left) >> kTileShift; ++tx)
            tile_stale[row + tx] = 1;
    };
    auto raster_triangle = [&](const Triangle& t) {
        Box box;
        if (!Clip({std::min({t.x[0], t.x[1], t.x[2]}), std::min({t.y[0], t.y[1], t.y[2]}),
                   std::max({t.x[0], t.x[1], t.x[2]}), std::max({t.y[0], t.y[1], t.y[2]})},
                  area, &box))
            return;
        for (int y = box.top; y <= box.bottom; ++y) {
            // The row's pixels where every edge function is >= 0, exactly.
            int x0 = box.left, x1 = box.right;
            for (int k = 0; k < 3 && x0 <= x1; ++k) {
                const int n = (k + 1) % 3;
                const int64_t at_left = EdgeFunction(t.x[k], t.y[k], t.x[n], t.y[n], box.left, y);
                const int64_t step = -int64_t{t.y[n] - t.y[k]};  // per pixel to the right
                // The quotients are of integers far below 2^53 and at least
                // 1/65536 from any other whole number, so dividing in double
                // gives the exact ceiling and floor, and is much quicker.
                if (step == 0) {
                    if (at_left < 0) x1 = x0 - 1;
                } else if (step > 0) {
                    if (at_left < 0) {
                        const double need = std::ceil(static_cast<double>(-at_left) / step);
                        x0 = std::max(x0, box.left + static_cast<int>(need));
                    }
                } else if (at_left < 0) {
                    x1 = x0 - 1;
                } else {
                    const double room = std::floor(static_cast<double>(at_left) / -step);
                    x1 = std::min(x1, box.left + static_cast<int>(room));
                }
            }
            if (x0 > x1) continue;
            float* out = &nearest[static_cast<size_t>(y - area.top) * width + (x0 - area.left)];
            float depth = static_cast<float>(t.a * x0 + t.b * y + t.c + t.bias);
            const float step = static_cast<float>(t.a);
            for (int x = x0; x <= x1; ++x, ++out, depth += step) *out = std::min(*out, depth);
            mark_stale(y, x0, x1);
        }
    };
    std::vector<double> crossings;
    auto raster_polygon = [&](const Polygon& p) {
        Box box;
        if (!Clip({*std::min_element(p.x.begin(), p.x.end()),
                   *std::min_element(p.y.begin(), p.y.end()),
                   *std::max_element(p.x.begin(), p.x.end()),
                   *std::max_element(p.y.begin(), p.y.end())},
                  area, &box))
            return;
        const size_t n = p.x.size();
        for (int y = box.top; y <= box.bottom; ++y) {
            crossings.clear();
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const double yi = p.y[i], yj = p.y[j];
                if ((yi > y) != (yj > y))
                    crossings.push_back((p.x[j] - p.x[i]) * (y - yi) / (yj - yi) + p.x[i]);
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const int x0 = std::max(box.left, static_cast<int>(std::ceil(crossings[k])));
                const int x1 = std::min(box.right, static_cast<int>(std::floor(crossings[k + 1])));
                if (x0 > x1) continue;
                mark_stale(y, x0, x1);
                float* row = &nearest[static_cast<size_t>(y - area.top) * width];
                for (int x = x0; x <= x1; ++x) {
                    const float depth = static_cast<float>(p.a * x + p.b * y + p.c + p.bias);
                    float& at = row[x - area.left];
                    if (depth < at) at = depth;
                }
            }
        }
    };
    std::vector<int> order(objects_.size());
    std::vector<float> nearest_point(objects_.size(), std::numeric_limits<float>::infinity());
    for (size_t o = 0; o < objects_.size(); ++o) {
        order[o] = static_cast<int>(o);
        for (const ScreenPoint& p : objects_[o].points)
            nearest_point[o] = std::min(nearest_point[o], p.z);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return nearest_point[a] < nearest_point[b]; });
    VisitFaces(objects_, order, covers_nothing, raster_triangle, raster_polygon);

    for (int ty = 0; ty < tiles_y; ++ty)
        for (int tx = 0; tx < tiles_x; ++tx) farthest_in_tile(tx, ty, -2);
    return depth;
}

bool HiddenLineScene::DepthBuffer::BehindEverything(int x0, int y0, int x1, int y1, float z) const {
    const int left = std::max(std::min(x0, x1), area.left);
    const int right = std::min(std::max(x0, x1), area.right);
    const int top = std::max(std::min(y0, y1), area.top);
    const int bottom = std::min(std::max(y0, y1), area.bottom);
    if (left > right || top > bottom) return false;
    for (int ty = (top - area.top) >> kTileShift; ty <= (bottom - area.top) >> kTileShift; ++ty)
        for (int tx = (left - area.left) >> kTileShift; tx <= (right - area.left) >> kTileShift;
             ++tx)
            if (!(tile_far[static_cast<size_t>(ty) * tiles_x + tx] < z)) return false;
    return true;
}

std::vector<uint8_t> HiddenLineScene::SeenPixels(const WorkArea& area) const {
    // The upper and the lower half of the area are independent of each
    // other, so the two are done at once, on two threads: the result is the
    // same pixel for pixel, as each pixel's nearest face is.
    if (area.Height() < 2 * kSmallestHalf) return SeenPixelsIn(area);
    const int middle = area.top + area.Height() / 2;
    const WorkArea upper{area.left, area.top, area.right, middle - 1};
    const WorkArea lower{area.left, middle, area.right, area.bottom};
    std::vector<uint8_t> seen_upper;
    std::thread upper_thread([&] { seen_upper = SeenPixelsIn(upper); });
    std::vector<uint8_t> seen_lower = SeenPixelsIn(lower);
    upper_thread.join();
    seen_upper.insert(seen_upper.end(), seen_lower.begin(), seen_lower.end());
    return seen_upper;
}

std::vector<uint8_t> HiddenLineScene::SeenPixelsIn(const WorkArea& area) const {
    if (area.Empty()) return {};
    // Where a stroke is seen. A segment that lies behind everything in every
    // tile it reaches is not walked at all; most are, in a crowded drawing.
    const DepthBuffer depth = Depth(area);
    const std::vector<float>& nearest = depth.nearest;
    const int width = area.Width();
    std::vector<uint8_t> seen(nearest.size(), 0);
    auto behind_everything = [&](int x0, int y0, int x1, int y1, float z) {
        return pass_over_covered_ && depth.BehindEverything(x0, y0, x1, y1, z);
    };
    auto look = [&](int x, int y, double z) {
        const size_t at = static_cast<size_t>(y - area.top) * width + (x - area.left);
        if (!(nearest[at] < z)) seen[at] = 1;
    };
    for (const ScreenObject& object : objects_) {
        for (const Stroke& stroke : StrokesOf(object)) {
            const std::vector<int>& v = stroke.indexes;
            if (v.size() == 1) {
                const ScreenPoint& p = object.points[static_cast<size_t>(v[0])];
                if (area.Contains(p.x, p.y)) look(p.x, p.y, p.z);
                continue;
            }
            for (size_t m = 0; m + 1 < v.size(); ++m) {
                const ScreenPoint& a = object.points[static_cast<size_t>(v[m])];
                const ScreenPoint& b = object.points[static_cast<size_t>(v[m + 1])];
                if (std::max(a.x, b.x) < area.left || std::min(a.x, b.x) > area.right ||
                    std::max(a.y, b.y) < area.top || std::min(a.y, b.y) > area.bottom)
                    continue;
                if (behind_everything(a.x, a.y, b.x, b.y, std::min(a.z, b.z))) continue;
                const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
                if (steps == 0) {
                    // Both ends on one pixel: seen where the nearer end is seen.
                    look(a.x, a.y, std::min(a.z, b.z));
                    continue;
                }
                const bool inside = area.Contains(a.x, a.y) && area.Contains(b.x, b.y);
                const double z_step = (static_cast<double>(b.z) - a.z) / steps;
                double z = a.z;
                WalkLinePixels(a.x, a.y, b.x, b.y, [&](int x, int y, int, int) {
                    if (inside || area.Contains(x, y)) look(x, y, z);
                    z += z_step;
                });
            }
        }
    }
    return seen;
}
