// Building the picture the window shows, in host colours, from the PC's state:
// the graphics screen's rows through the palette, the text console through the
// 8x16 font, and the mouse driver's arrow laid over a row as it is shown. Pure
// functions on plain buffers (no SDL), so tests can check them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/font8x16.h"
#include "platform/pc.h"
#include "platform/sdl/view_geometry.h"

constexpr int kConsoleCellW = 8;
constexpr int kConsoleCellH = 16;
constexpr int kConsoleImageW = kConsoleColumns * kConsoleCellW;  // 640
constexpr int kConsoleImageH = kConsoleRows * kConsoleCellH;     // 400

// The driver's arrow, tip at the top-left, as a DOS mouse driver drew it:
// 'B' outline, 'W' body, ' ' transparent. Rows are for a 480-line screen and
// are sampled for shorter ones so the arrow keeps its shape on the monitor.
constexpr int kArrowW = 11;
constexpr int kArrowH = 17;
inline const char* const kArrowRows[kArrowH] = {
    "B          ", "BB         ", "BWB        ", "BWWB       ", "BWWWB      ", "BWWWWB     ",
    "BWWWWWB    ", "BWWWWWWB   ", "BWWWWWWWB  ", "BWWWWWWWWB ", "BWWWWWBBBBB", "BWWBWWB    ",
    "BWB BWWB   ", "BB  BWWB   ", "B    BWWB  ", "     BWWB  ", "      BB   ",
};

// How many screen rows the arrow covers on a screen of this height.
inline int ArrowScreenRows(int screen_h) {
    return std::max(1, (kArrowH * screen_h + kBaseOutH - 1) / kBaseOutH);
}

// The arrow's pattern row shown on screen row `row` below the tip (0-based).
inline int ArrowPatternRow(int row, int screen_h) {
    return std::min(kArrowH - 1, row * kBaseOutH / std::max(screen_h, 1));
}

// Lays the arrow with its tip at (tip_x, tip_y) over screen row y, held in
// `row` (screen_w pixels). Nothing is drawn beyond the screen's edges.
inline void OverlayArrowOnRow(uint32_t* row, int screen_w, int screen_h, int y, int tip_x,
                              int tip_y, uint32_t outline, uint32_t body) {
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

// One row of the text console image (kConsoleImageW pixels): the characters in
// the 8x16 font, the cursor as an underline in its cell.
inline void RenderConsoleRow(const ConsoleState& console, int y, uint32_t ink, uint32_t paper,
                             uint32_t* row) {
    const int text_row = y / kConsoleCellH;
    const int line = y % kConsoleCellH;
    const bool cursor_line = text_row == console.row && line >= kConsoleCellH - 2;
    for (int col = 0; col < kConsoleColumns; ++col) {
        uint8_t bits = kFont8x16[console.cells[text_row][col]][line];
        if (cursor_line && col == console.col) bits = 0xFF;
        uint32_t* cell = row + col * kConsoleCellW;
        for (int i = 0; i < kConsoleCellW; ++i) cell[i] = (bits & (0x80 >> i)) ? ink : paper;
    }
}
