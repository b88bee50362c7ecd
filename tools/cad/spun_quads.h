// SPDX-License-Identifier: GPL-2.0-or-later
// The quadrilaterals of a spun object's surface: its points joined ring to
// ring and point to point, the way the program draws its rings and meridians.
// The hidden-line scene and the mesh writer both walk the surface this way, so
// what hides a line on the screen is what a printed mesh holds.
#pragma once

// visit(a, b, c, d) gets the point indices of each quadrilateral in the order
// ring r point j, ring r + 1 point j, ring r + 1 point j + 1, ring r point
// j + 1 (rings of per_side points each: ring k is points k * per_side ..).
// The last ring joins the first, as the program's meridians close; two rings
// face each other only once. Nothing for fewer than two rings or fewer than
// two points a ring, or a count that is not whole rings.
template <typename Visit>
void ForEachSpunQuad(int point_count, int per_side, Visit visit) {
    if (per_side < 2 || point_count % per_side != 0) return;
    const int rings = point_count / per_side;
    if (rings < 2) return;
    const int bands = rings == 2 ? 1 : rings;
    for (int r = 0; r < bands; ++r) {
        const int next = (r + 1) % rings;
        for (int j = 0; j + 1 < per_side; ++j) {
            visit(r * per_side + j, next * per_side + j, next * per_side + j + 1,
                  r * per_side + j + 1);
        }
    }
}
