// SPDX-License-Identifier: GPL-2.0-or-later
// Points of the strokes of the cylinders the program made for these tests,
// in their screen's pixels, and whether they are seen from the front:
// CYLINDER.CAD, a vertical line spun about a vertical axis and rotated 30
// degrees about X, and TURNED.CAD, the same turned 12 degrees about Y first,
// so that its rings at the back stand in other columns than those at the
// front. The open bottom faces the viewer: the bottom rim shows whole, the far
// half of the top rim and the rings at the back lie behind the surface, save
// where the open end lets them be seen.
#pragma once

#include <iterator>
#include <vector>

struct Sight {
    const char* what;
    double x, y;  // on a stroke: halfway between two rings on a rim, or on a ring
    bool seen;
};

struct Cylinder {
    const char* fixture;
    std::vector<Sight> sights;
};

inline const std::vector<Cylinder>& Cylinders() {
    static const std::vector<Cylinder> cylinders = {
        {"CYLINDER.CAD",
         {
             {"top rim, near half", 247.5, 131, true},
             {"top rim, far half", 247.5, 209, false},
             {"top rim, far half by the side", 187, 199.5, false},
             {"bottom rim, near half", 247.5, 270, true},
             {"bottom rim, far half", 247.5, 348, true},
             {"ring at the front", 264, 200, true},
         }},
        {"TURNED.CAD",
         {
             {"top rim, near half", 231.5, 131, true},
             {"top rim, far half", 231.5, 209, false},
             {"top rim, far half by the side", 200.5, 204, false},
             {"bottom rim, near half", 231.5, 270, true},
             {"bottom rim, far half", 231.5, 348, true},
             {"ring at the front", 248, 200, true},
             {"ring at the back, behind the front", 279, 240, false},
             {"ring at the back, seen through the open end", 279, 320, true},
         }},
    };
    return cylinders;
}
