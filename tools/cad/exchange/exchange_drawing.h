// SPDX-License-Identifier: GPL-2.0-or-later
// A drawing as the exchange formats see it: the current version of every
// object with its model points, in the pixels of the screen it was drawn on
// (x to the right, y downward, as the program keeps them).
#pragma once

#include <cstdint>
#include <vector>

#include "base/datamodel.h"

struct ExchangeObject {
    int16_t kind = POLYGON_OBJECT;  // an Ident: POINT_OBJECT .. SPIN3D_OBJECT, or another
    int16_t per_side = 0;           // spun objects: the points of one ring
    std::vector<VECTOR3D_TYPE> points;
    VECTOR3D_TYPE axis[2] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
};

struct ExchangeDrawing {
    int maxx = 639;  // the largest x and y of the screen the drawing belongs to
    int maxy = 479;
    std::vector<ExchangeObject> objects;
};

// The rings of a spun object whose points are whole rings; 0 otherwise.
inline int SpunRings(const ExchangeObject& object) {
    const int points = static_cast<int>(object.points.size());
    if (object.per_side < 1 || points % object.per_side != 0) return 0;
    return points / object.per_side;
}
