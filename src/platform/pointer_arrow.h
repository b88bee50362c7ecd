// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse driver's arrow as every front end shows it: an overlay laid over
// the picture, never pixels of the PC's screen. The window, the web page and
// recordings of a session draw it from this one shape.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

// The arrow, tip at the top-left, as a DOS mouse driver drew it: 'B' outline,
// 'W' body, ' ' transparent. Rows are for a screen of kArrowDesignRows lines
// and are sampled for shorter ones so the arrow keeps its shape on the monitor.
constexpr int kArrowW = 11;
constexpr uint32_t kArrowOutlineRgb = 0x000000;  // 0xRRGGBB
constexpr uint32_t kArrowBodyRgb = 0xFFFFFF;
constexpr int kArrowH = 17;
constexpr int kArrowDesignRows = 480;
inline const char* const kArrowRows[kArrowH] = {
    "B          ", "BB         ", "BWB        ", "BWWB       ", "BWWWB      ", "BWWWWB     ",
    "BWWWWWB    ", "BWWWWWWB   ", "BWWWWWWWB  ", "BWWWWWWWWB ", "BWWWWWBBBBB", "BWWBWWB    ",
    "BWB BWWB   ", "BB  BWWB   ", "B    BWWB  ", "     BWWB  ", "      BB   ",
};

// How many screen rows the arrow covers on a screen of this height.
inline int ArrowScreenRows(int screen_h) {
    return std::max(1, (kArrowH * screen_h + kArrowDesignRows - 1) / kArrowDesignRows);
}

// The arrow's pattern row shown on screen row `row` below the tip (0-based).
inline int ArrowPatternRow(int row, int screen_h) {
    return std::min(kArrowH - 1, row * kArrowDesignRows / std::max(screen_h, 1));
}

// Lays the arrow with its tip at (tip_x, tip_y) over screen row y, held in
// `row` (screen_w pixels of any kind: host colours or palette numbers).
// Nothing is drawn beyond the screen's edges.
template <typename Pixel>
void OverlayArrowOnRow(Pixel* row, int screen_w, int screen_h, int y, int tip_x, int tip_y,
                       std::type_identity_t<Pixel> outline, std::type_identity_t<Pixel> body) {
    const int offset = y - tip_y;
    if (offset < 0 || offset >= ArrowScreenRows(screen_h)) return;
    const char* pattern = kArrowRows[ArrowPatternRow(offset, screen_h)];
    for (int i = 0; i < kArrowW; ++i) {
        const int x = tip_x + i;
        if (x < 0 || x >= screen_w) continue;
        if (pattern[i] == 'B') row[x] = outline;
        if (pattern[i] == 'W') row[x] = body;
    }
}
