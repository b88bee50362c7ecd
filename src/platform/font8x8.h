// SPDX-License-Identifier: GPL-2.0-or-later
// The 8x8 code page 437 font used for graphics text: all 256 codes, box-drawing
// characters drawn to the cell edges so frames join cell to cell.
#pragma once

#include <cstdint>

// kFont8x8[code][row]: one byte a row, top row first, bit 7 = leftmost pixel.
extern const uint8_t kFont8x8[256][8];
