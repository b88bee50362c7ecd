// SPDX-License-Identifier: GPL-2.0-or-later
// A drawing as an application icon: its objects, as the screen shows them,
// fitted into a square tile the colour of the program's screen, as a scalable
// SVG or a PNG of any size. The program's own icon is made this way by the
// build, from a sample drawing.
#pragma once

#include <string>

#include "drawing_scan.h"

enum class IconFormat { kSvg, kPng };

struct IconOptions {
    IconFormat format = IconFormat::kPng;
    int size = 256;       // pixels a side (the SVG's nominal size)
    bool hidden = false;  // strokes cut where they pass behind a face
};

inline constexpr int kSmallestIcon = 16;
inline constexpr int kLargestIcon = 1024;

// The icon, in memory. False with the reason when cairo failed.
bool DrawingIcon(const CadScan& scan, const IconOptions& options, std::string* icon,
                 std::string* error);
