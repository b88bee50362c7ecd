// SPDX-License-Identifier: GPL-2.0-or-later
// PNG pictures of what the virtual PC shows, for scripted runs, tests and
// korvel-cad. The one place that encodes PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, row by row
};

// The PNG bytes of the picture, made in memory so a caller can decide where
// they go (and that a failure leaves no file behind). False when the picture
// is empty or libpng refused it.
bool EncodePng(const RgbPicture& picture, std::string* png);

// Writes the graphics screen at its own resolution with the mode's palette, or,
// outside graphics, the 80 x 25 text screen with the 8x16 font (640 x 400).
// The driver's pointer arrow is never included. False, with a reason, on failure.
bool PcSaveScreenshot(const VirtualPC& pc, const std::string& path, std::string* error);
