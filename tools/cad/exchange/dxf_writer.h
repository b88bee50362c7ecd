// SPDX-License-Identifier: GPL-2.0-or-later
// A drawing as DXF (AutoCAD 2000, ASCII), written through dxflib, for CAD
// programs: screen pixels as drawing units, y turned upward (y' = largest
// screen y - y), z kept. Lines become LINE, polygons POLYLINE (3-D when any z
// is not 0, closed when the last point is the first), each point of a point
// object a POINT, a spun object a polygon mesh of its rings by the points of
// one ring, closed round the axis. One layer per kind; the header holds the
// extents. Every entity carries the number of its object as extended data of
// the application KORVEL (a spun object also its axis), so that `import`
// gives the same objects back.
#pragma once

#include <string>

#include "exchange_drawing.h"

struct DxfExport {
    std::string text;
    int left_out = 0;  // objects of kinds the program does not draw
};

DxfExport DrawingDxf(const ExchangeDrawing& drawing);

// The names of the layers, the application name and the layer of each kind.
inline constexpr const char* kDxfApplication = "KORVEL";
const char* DxfLayerOfKind(int kind);  // null for kinds the program does not draw
