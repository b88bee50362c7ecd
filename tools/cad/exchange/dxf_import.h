// SPDX-License-Identifier: GPL-2.0-or-later
// A DXF drawing made into the program's objects on one of its screens.
//
// Straight pieces keep their points; curves become the poly-lines the
// program itself would draw: a circle is the program's regular polygon of
// its finest step (72 sides of 5 degrees, from one step past 0 round the way
// the program goes), or finer where that would stray half a pixel from the
// curve, and arcs, ellipses, bulges and splines are cut the same way. Blocks
// are drawn where they are inserted. Lines that continue one another (the
// next starting where the last ended, on the same layer) are joined into one
// poly-line. A polygon mesh closed round one way becomes a spun object, as
// `dxf` writes them. Objects longer than the program's 2047 points are cut
// into pieces that meet.
#pragma once

#include <map>
#include <string>

#include "dxf_reader.h"
#include "exchange_drawing.h"

struct ImportOptions {
    int maxx = 639;  // the screen of the mode the drawing is made for
    int maxy = 479;
    // The work area, edges included, that --fit fills.
    int work_left = 4, work_top = 18, work_right = 635, work_bottom = 451;
    bool fit = true;     // else one drawing unit is `scale` pixels, y turned downward
    double scale = 1.0;  // from the bottom left corner of the screen
    bool join = true;
};

struct ImportOutcome {
    ExchangeDrawing drawing;
    std::map<std::string, int> not_drawn;  // per entity name, what the program cannot draw
    int paper_space = 0;                   // entities of the paper space, left out
    int pieces = 0;                        // objects cut for their length
    double scale = 1.0;                    // pixels per drawing unit used
};

// False with the fault (the line of the entity it concerns, or 0).
bool ImportDxf(const DxfContent& content, const ImportOptions& options, ImportOutcome* outcome,
               DxfFault* fault);

// The objects as a drawing file the program reads: each with its bounds and
// centre as the program works them out, no previous versions.
std::string EncodeDrawingFile(const ExchangeDrawing& drawing);
