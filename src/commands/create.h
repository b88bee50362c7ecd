// SPDX-License-Identifier: GPL-2.0-or-later
// The Create menu and the tools that make new objects: lines, polygons, points,
// paint strokes, circles, boxes and rectangles.
#pragma once

#include "base/datamodel.h"

// Runs the Create pop-up until "Done" or a dismissal; returns the last menu result
// ("Done"'s row, or MENU_CANCELLED after a dismissal).
int CreateHandler(SYSINFO_TYPE* si);

// Each command runs to its end and returns to the menu loop.
void createLine(SYSINFO_TYPE* si);
void createPolygon(SYSINFO_TYPE* si);
void createPoints(SYSINFO_TYPE* si);
void createPaint(SYSINFO_TYPE* si);
void createCircle(SYSINFO_TYPE* si);
// box_flag 1 keeps the figure square (Box), 0 lets it take any proportions (Rectangle).
void createBoxOrRect(SYSINFO_TYPE* si, int box_flag);

// ---- Pieces the Create tools share -------------------------------------------

// Shown when a polygon, point group or paint stroke has taken kMaxObjectPoints
// points and the object is made from them.
extern const char* const createLimitMsg;
// Puts createLimitMsg on the status line in the error colour, with the error
// tone. A command that goes on passes its prompt, which comes back after a
// moment, so the next click is not taken as an answer to the message.
void ReportCreateLimit(SYSINFO_TYPE* si, const char* resume_prompt = nullptr);

// A command's point buffer: a heap block grown by exactly one point at a time.
struct CREATE_POINTS_TYPE {
    VIEW_COORD_TYPE* polyPts;
    int totalPts;
};

// Appends one point; false (buffer and count unchanged) when the block cannot grow.
bool AppendCreatePoint(CREATE_POINTS_TYPE* buf, VIEW_COORD_TYPE pt);
void ReleaseCreatePoints(CREATE_POINTS_TYPE* buf);

enum NEW_OBJECT_RESULT { NEW_OBJECT_MADE, NEW_OBJECT_NO_SLOT, NEW_OBJECT_NOT_CREATED };

// Takes a free slot and makes an empty OP_CREATE object of kind ident with numpts
// points in it. The failures have been reported to the user already; when the
// object could not be made, the count of active objects is lowered again.
NEW_OBJECT_RESULT NewCreateObject(SYSINFO_TYPE* si, int ident, int numpts, OBJECT_TYPE** made);

// Thins a finished paint stroke in place: keeps points 0, t, 2t, ... and then the
// stroke's last point again. The buffer must have room for count + 1 points; returns
// the new count. With t 0 the stroke is left as it is.
int ThinPaintStroke(VIEW_COORD_TYPE* pts, int count, int t);
