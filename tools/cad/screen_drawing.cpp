// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen_drawing.h"

#include <algorithm>

#include "engine/objops.h"

namespace {

constexpr int kWorkLeft = 4;
constexpr int kWorkTop = 18;
// Both margins are subtracted from the largest coordinates, so on a screen with maxx 639 and maxy
// 479 the work area spans columns 4..635 and rows 18..451, edges included.
constexpr int kWorkRightMargin = 4;
constexpr int kWorkBottomMargin = 28;

// Gives count consecutive indexes from first: Range(3, 3) is {3, 4, 5}, and a count of zero gives
// an empty vector.
std::vector<int> Range(int first, int count) {
    std::vector<int> indexes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) indexes[static_cast<size_t>(i)] = first + i;
    return indexes;
}

// Cuts the points into rings of per_side points in file order, then adds one meridian for each
// position in a ring.
void AddSpunStrokes(const ScreenObject& object, std::vector<Stroke>* strokes) {
    const int n = static_cast<int>(object.points.size());
    const int side = object.per_side;
    if (side < 1) {
        // A ring size the reader would refuse: the renderer draws one
        // poly-line through everything and no meridians.
        if (n >= 2) strokes->push_back({StrokeKind::kRing, Range(0, n)});
        return;
    }
    // A ring is moved to, then drawn through: a ring of one point lights nothing.
    for (int first = 0; first < n; first += side) {
        // The last ring may be short when n is not a multiple of side: with n 7 and side 3 the
        // rings are 0..2, 3..5 and the single point 6, which is skipped.
        const int count = std::min(side, n - first);
        if (count >= 2) strokes->push_back({StrokeKind::kRing, Range(first, count)});
    }
    // Meridian j visits point j of every ring: with n 6 and side 3, meridian 1 is 1, 4, then 1
    // again. The j < n test stops a side larger than the point count from making meridians past
    // the last point.
    for (int j = 0; j < side && j < n; ++j) {
        Stroke meridian{StrokeKind::kMeridian, {}};
        for (int i = j; i < n; i += side) meridian.indexes.push_back(i);
        // Appending j closes the meridian back on the first ring.
        meridian.indexes.push_back(j);
        strokes->push_back(std::move(meridian));
    }
}

}  // namespace

WorkArea WorkArea::OfScreen(int maxx, int maxy) {
    return {kWorkLeft, kWorkTop, maxx - kWorkRightMargin, maxy - kWorkBottomMargin};
}

ScreenObject ScreenObjectOf(int number, const OBJECT_TYPE& fields, const VECTOR3D_TYPE* model,
                            const VIEW_COORD_TYPE* screen) {
    ScreenObject object;
    object.number = number;
    object.ident = fields.Ident;
    object.per_side = fields.PtsPerSide;
    // A zero or negative NumPts gives an object with no points, for which StrokesOf draws nothing.
    const int count = fields.NumPts > 0 ? fields.NumPts : 0;
    object.points.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        VIEW_COORD_TYPE at;
        // Supplied screen points are taken as they are; otherwise each model point goes through
        // MapToScreen. Depth is read from model either way, so model must hold count points even
        // when screen is given.
        if (screen != nullptr) {
            at = screen[i];
        } else {
            MapToScreen(&model[i], &at);
        }
        object.points[static_cast<size_t>(i)] = {at.x, at.y, model[i].z};
    }
    return object;
}

std::vector<ScreenObject> ScreenObjectsOf(const CadScan& scan) {
    std::vector<ScreenObject> objects;
    objects.reserve(scan.entries.size());
    for (size_t i = 0; i < scan.entries.size(); ++i) {
        const CadRecord& record = scan.entries[i].object;
        objects.push_back(
            ScreenObjectOf(static_cast<int>(i + 1), record.fields, record.points.data(), nullptr));
    }
    return objects;
}

std::vector<Stroke> StrokesOf(const ScreenObject& object) {
    std::vector<Stroke> strokes;
    const int n = static_cast<int>(object.points.size());
    if (n < 1) return strokes;
    switch (object.ident) {
        case POINT_OBJECT:
            for (int i = 0; i < n; ++i) strokes.push_back({StrokeKind::kPoint, {i}});
            break;
        case LINE_OBJECT:
            // Only the first two points are drawn; a line with one point draws nothing.
            if (n >= 2) strokes.push_back({StrokeKind::kLine, {0, 1}});
            break;
        case POLYGON_OBJECT:
            strokes.push_back({StrokeKind::kPolygon, Range(0, n)});
            break;
        case SPIN3D_OBJECT:
            AddSpunStrokes(object, &strokes);
            break;
        default:
            break;
    }
    return strokes;
}

bool IsClosedPolygon(const ScreenObject& object) {
    // Four points are needed for three corners plus the repeat of the first point.
    if (object.ident != POLYGON_OBJECT || object.points.size() < 4) return false;
    const ScreenPoint& first = object.points.front();
    const ScreenPoint& last = object.points.back();
    return first.x == last.x && first.y == last.y && first.z == last.z;
}

const char* StrokeClass(StrokeKind kind) {
    switch (kind) {
        case StrokeKind::kLine:
            return "line";
        case StrokeKind::kPolygon:
            return "polygon";
        case StrokeKind::kRing:
            return "ring";
        case StrokeKind::kMeridian:
            return "meridian";
        case StrokeKind::kPoint:
            return "point";
    }
    // Reached only for a value outside the named enumerators.
    return "";
}
