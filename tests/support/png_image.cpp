// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/png_image.h"

#include <png.h>

bool ReadPng(const std::string& path, RgbImage* image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->rgb.assign(PNG_IMAGE_SIZE(png), 0);
    // On failure libpng has already released what it held.
    return png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr) != 0;
}
