// SPDX-License-Identifier: GPL-2.0-or-later
// Reads an ASCII DXF drawing through dxflib into the shapes korvel-cad can
// draw, each with the line of the file where its entity starts.
//
// dxflib is lenient and silent: it reads past what it does not understand
// and takes counts in the file on trust. So every group is first checked
// here -- group codes, numbers, sections, blocks, and the counts that dxflib
// sizes its arrays by -- and only a file that passes is handed to it, group
// by group. A fault names the line where it lies.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct DxfVector {
    double x = 0.0, y = 0.0, z = 0.0;
};

// One drawable entity, in the coordinates the file gives it.
struct DxfShape {
    enum Kind {
        kPoint,     // points[0]
        kLine,      // points[0] to points[1]
        kPolyline,  // points (OCS when planar, else world), bulges, closed
        kMesh,      // m rows of n points, closed_m / closed_n
        kCircle,    // center (OCS), radius
        kArc,       // center (OCS), radius, start and end in degrees, anticlockwise
        kEllipse,   // center, major (world), ratio, start and end parameters in radians
        kSpline,    // degree, knots, points (control), weights, fit, closed
        kInsert,    // block, point (OCS), scale, rotation in degrees, columns and rows
        kNotDrawn,  // name: an entity the program cannot draw
    };
    Kind kind = kPoint;
    int line = 0;  // where the entity starts
    std::string layer;
    std::string name;  // the entity's name, e.g. "ARC"
    // Extended data of the application KORVEL: the number of the object the
    // entity belongs to (0 when none) and a spun object's axis.
    int object = 0;
    std::optional<std::array<DxfVector, 2>> axis;

    std::vector<DxfVector> points;
    std::vector<double> bulges;
    bool closed = false;
    bool planar = false;  // a 2-D polyline: points in the entity's own plane
    DxfVector extrusion{0.0, 0.0, 1.0};
    double elevation = 0.0;
    int m = 0, n = 0;
    bool closed_m = false, closed_n = false;
    DxfVector center;
    double radius = 0.0, start = 0.0, end = 0.0;
    DxfVector major;
    double ratio = 1.0;
    int degree = 3;
    std::vector<double> knots, weights;
    std::vector<DxfVector> fit;
    std::string block;
    DxfVector scale{1.0, 1.0, 1.0};
    double rotation = 0.0;
    int columns = 1, rows = 1;
    double column_spacing = 0.0, row_spacing = 0.0;
    bool paper_space = false;  // kNotDrawn: left out because it lies in the paper space
};

struct DxfBlock {
    int line = 0;
    DxfVector base;
    std::vector<DxfShape> shapes;
};

struct DxfContent {
    std::vector<DxfShape> model;  // the model space, in the file's order
    std::map<std::string, DxfBlock> blocks;
};

struct DxfFault {
    int line = 0;  // 0: the fault is the whole file's
    std::string reason;
};

// False with the fault when the text is no drawing dxflib can be trusted with.
bool ReadDxf(const std::string& text, DxfContent* content, DxfFault* fault);
