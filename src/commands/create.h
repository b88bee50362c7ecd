// The Create menu and the tools that make new objects: lines, polygons, points,
// paint strokes, circles, boxes and rectangles.
#pragma once

#include "shell/datamodel.h"

// Runs the Create pop-up until "Done" or a dismissal; returns the last menu result
// (8 after "Done", -2 after a dismissal).
int CreateHandler(SYSINFO_TYPE* si);

// Each command runs to its end and returns to the menu loop.
void createLine(SYSINFO_TYPE* si);
void createPolygon(SYSINFO_TYPE* si);
void createPoints(SYSINFO_TYPE* si);
void createPaint(SYSINFO_TYPE* si);
void createCircle(SYSINFO_TYPE* si);
// box_flag 1 keeps the figure square (Box), 0 lets it take any proportions (Rectangle).
void createBoxOrRect(SYSINFO_TYPE* si, int box_flag);

// Thins a finished paint stroke in place: keeps points 0, t, 2t, ... and then the
// stroke's last point again. The buffer must hold room for count + 1 points; returns
// the new count. With t 0 the stroke is left as it is.
int ThinPaintStroke(VIEW_COORD_TYPE* pts, int count, int t);
