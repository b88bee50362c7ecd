// SPDX-License-Identifier: GPL-2.0-or-later
// Drawings printed as a vector PDF, one page each, the way a plotter drew a
// CAD drawing: the work area fitted to the page inside its margins at the
// physical 4:3 shape of the screen the drawing was saved on, thin black lines
// on white, a frame where the screen's frame was, and a small title block.
#pragma once

#include <string>
#include <vector>

#include "drawing_scan.h"

enum class Paper { kA4, kLetter };

struct PdfOptions {
    Paper paper = Paper::kA4;
    bool landscape = true;
    bool dark = false;    // white lines on a black drawing area
    bool clip = true;     // clip to the work area, as the screen does
    bool hidden = false;  // strokes cut where they pass behind a face
    std::string creator;  // the program that made the document, for its metadata
};

struct PdfDrawing {
    std::string name;      // the file's name as given, shown in the title block
    std::string date;      // when the file was last written, "2024-05-01 14:03 UTC"; may be empty
    std::string iso_date;  // the same moment as "2024-05-01T14:03:00Z", for the metadata
    CadScan scan;          // free of faults
};

// "a4", "letter"; false for anything else.
bool PaperForName(const std::string& name, Paper* paper);

// The document, in memory. False with the reason when cairo failed.
bool DrawingsPdf(const std::vector<PdfDrawing>& drawings, const PdfOptions& options,
                 std::string* pdf, std::string* error);
