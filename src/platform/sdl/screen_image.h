// SPDX-License-Identifier: GPL-2.0-or-later
// Building the picture the window shows, in host colours, from the PC's state:
// the graphics screen's rows through the palette, the text console through the
// 8x16 font, and the mouse driver's arrow (pointer_arrow.h) laid over a row. Pure
// functions on plain buffers (no SDL), so tests can check them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/font8x16.h"
#include "platform/pc.h"
#include "platform/pointer_arrow.h"
#include "platform/sdl/view_geometry.h"

constexpr int kConsoleCellW = 8;
constexpr int kConsoleCellH = 16;
constexpr int kConsoleImageW = kConsoleColumns * kConsoleCellW;  // 640
constexpr int kConsoleImageH = kConsoleRows * kConsoleCellH;     // 400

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
