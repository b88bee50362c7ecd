// SPDX-License-Identifier: GPL-2.0-or-later
// A drawing as a standalone SVG document, in the pixels of the screen it was
// saved on, drawn the way the program draws it.
#pragma once

#include <string>

#include "drawing_scan.h"

struct SvgOptions {
    bool light = false;   // black on white instead of the screen's white on black
    bool clip = true;     // clip to the work area, as the screen does
    bool hidden = false;  // strokes cut where they pass behind a face
};

// scan must be free of faults. title names the drawing inside the document.
std::string DrawingSvg(const CadScan& scan, const std::string& title, const SvgOptions& options);
