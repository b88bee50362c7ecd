// SPDX-License-Identifier: GPL-2.0-or-later
// Reading back the PNG pictures the program and korvel-cad write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, row by row

    // The pixel as 0xRRGGBB.
    uint32_t At(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    bool operator==(const RgbImage&) const = default;
};

// Any PNG, converted to 8-bit RGB. False when path is not a readable PNG.
bool ReadPng(const std::string& path, RgbImage* image);
