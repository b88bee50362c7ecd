// SPDX-License-Identifier: GPL-2.0-or-later
#include "spun_facets.h"

#include <cmath>

#include "spun_quads.h"

namespace {

bool Near(const VECTOR3D_TYPE& a, const VECTOR3D_TYPE& b) {
    return std::fabs(a.x - b.x) <= kOnAxis && std::fabs(a.y - b.y) <= kOnAxis &&
           std::fabs(a.z - b.z) <= kOnAxis;
}

}  // namespace

SpunFacets FacetSpunObject(const std::vector<VECTOR3D_TYPE>& points, int per_side) {
    SpunFacets facets;
    const int count = static_cast<int>(points.size());
    // A point count that is not a whole number of rings gives no facets; an empty list gives zero
    // rings and so no vertices or faces.
    if (per_side < 1 || count % per_side != 0) return facets;
    const int rings = count / per_side;

    // A profile point is on the axis when the spin brought it back onto
    // itself in every ring.
    std::vector<bool> on_axis(per_side, rings > 1);
    // With a single ring, on_axis starts false, so no point is counted as on the axis.
    for (int j = 0; j < per_side; ++j) {
        for (int r = 1; r < rings && on_axis[j]; ++r) {
            on_axis[j] = Near(points[r * per_side + j], points[j]);
        }
        if (on_axis[j]) ++facets.axis_points;
    }

    std::vector<int> index(points.size(), -1);
    for (int r = 0; r < rings; ++r) {
        for (int j = 0; j < per_side; ++j) {
            // Ring 0 is filled before any later ring, so index[j] already holds the axis point's
            // single vertex. For example, 4 rings of 3 points with point 0 on the axis give 1 + 4
            // * 2 = 9 vertices.
            if (on_axis[j] && r > 0) {
                index[r * per_side + j] = index[j];
                continue;
            }
            index[r * per_side + j] = static_cast<int>(facets.vertices.size());
            facets.vertices.push_back(points[r * per_side + j]);
        }
    }
    ForEachSpunQuad(count, per_side, [&](int p, int q, int r, int s) {
        const int j = p % per_side;
        if (on_axis[j] && on_axis[j + 1]) return;  // a piece of the axis: no area
        const int a = index[p], b = index[q], c = index[r], d = index[s];
        // Beside an axis point, two corners share one vertex (a and b, or c and d), so the
        // repeated one is dropped and a triangle is left.
        if (on_axis[j]) {
            facets.faces.push_back({a, c, d, -1});
        } else if (on_axis[j + 1]) {
            facets.faces.push_back({a, b, c, -1});
        } else {
            facets.faces.push_back({a, b, c, d});
        }
    });
    return facets;
}
