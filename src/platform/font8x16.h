// SPDX-License-Identifier: GPL-2.0-or-later
// The 8x16 code page 437 font of the 80 x 25 text console.
#pragma once

#include <cstdint>

// kFont8x16[code][row]: one byte a row, top row first, bit 7 = leftmost pixel.
extern const uint8_t kFont8x16[256][16];
