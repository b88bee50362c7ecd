// SPDX-License-Identifier: GPL-2.0-or-later
// The surface of a spun object as facets: the object's own points joined
// ring to ring and point to point, the way the program draws its rings and
// meridians. A profile point that lies on the axis is the same point in every
// ring, so it becomes one vertex and the faces beside it triangles; every
// other vertex is one of the object's points, unchanged.
#pragma once

#include <array>
#include <vector>

#include "base/datamodel.h"

struct SpunFacets {
    std::vector<VECTOR3D_TYPE> vertices;  // ring by ring; an axis point once, where it first comes
    // Quads in the order ring r point j, ring r+1 point j, ring r+1 point j+1,
    // ring r point j+1; a triangle has -1 last.
    std::vector<std::array<int, 4>> faces;
    int axis_points = 0;  // profile points found on the axis
};

// Points 2 * kOnAxis apart or closer count as one: far below a pixel, far
// above what the spin's single-precision turns leave of a point on the axis.
inline constexpr float kOnAxis = 1.0f / 64.0f;

// points: rings of per_side points each (ring k = points k * per_side ..).
// No faces for fewer than two rings or fewer than two points per ring.
SpunFacets FacetSpunObject(const std::vector<VECTOR3D_TYPE>& points, int per_side);
