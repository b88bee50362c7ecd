// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/font8x16.h"

namespace {

// Used for every lit pixel of the console picture, on black paper.
constexpr uint32_t kConsoleInk = 0xAAAAAA;  // light grey on black, as the PC started

// Stores the 0xRRGGBB value as three bytes, red first, at pixel index times 3.
void PutRgb(RgbPicture& picture, size_t index, uint32_t rgb) {
    picture.rgb[index * 3] = static_cast<uint8_t>(rgb >> 16);
    picture.rgb[index * 3 + 1] = static_cast<uint8_t>(rgb >> 8);
    picture.rgb[index * 3 + 2] = static_cast<uint8_t>(rgb);
}

RgbPicture GraphicsPicture(const VirtualPC& pc) {
    RgbPicture picture{pc.screen.width, pc.screen.height, {}};
    picture.rgb.resize(pc.screen.pixels.size() * 3);
    for (size_t i = 0; i < pc.screen.pixels.size(); ++i)
        PutRgb(picture, i, PcPaletteRgb(pc, pc.screen.pixels[i]));
    return picture;
}

RgbPicture ConsolePicture(const VirtualPC& pc) {
    RgbPicture picture{kConsoleColumns * 8, kConsoleRows * 16, {}};
    // Filled with zeros so unlit pixels are black.
    picture.rgb.assign(static_cast<size_t>(picture.width) * picture.height * 3, 0);
    for (int row = 0; row < kConsoleRows; ++row) {
        for (int col = 0; col < kConsoleColumns; ++col) {
            const uint8_t* glyph = kFont8x16[pc.console.cells[row][col]];
            for (int line = 0; line < 16; ++line) {
                for (int bit = 0; bit < 8; ++bit) {
                    // The leftmost pixel is the glyph byte's high bit.
                    if (!(glyph[line] & (0x80 >> bit))) continue;
                    size_t index =
                        static_cast<size_t>(row * 16 + line) * picture.width + col * 8 + bit;
                    PutRgb(picture, index, kConsoleInk);
                }
            }
        }
    }
    return picture;
}

// Encodes first, so a picture that cannot be encoded creates no file; a file
// that could not be written whole is removed.
bool WritePng(const RgbPicture& picture, const std::string& path, std::string* error) {
    std::string png;
    if (!EncodePng(picture, &png)) {
        *error = path + ": the picture could not be encoded";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Saved before fclose, which may change errno.
    const int write_errno = errno;
    if (std::fclose(file) != 0 || !written) {
        *error = path + ": " + std::strerror(written ? errno : write_errno);
        // Removes the partial file so no truncated PNG is left behind.
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool EncodePng(const RgbPicture& picture, std::string* png) {
    // Refuses an empty picture or one whose byte count is not width * height * 3.
    if (picture.width < 1 || picture.height < 1 ||
        picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height * 3) {
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // The buffer is sized to libpng's maximum for this image, then the write reports the actual
    // size in size.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    png->resize(size);
    const bool encoded = png_image_write_to_memory(&image, png->data(), &size, 0,
                                                   picture.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    // Shrinks to the real length, or to empty when encoding failed.
    png->resize(encoded ? size : 0);
    return encoded;
}

bool PcSaveScreenshot(const VirtualPC& pc, const std::string& path, std::string* error) {
    std::string ignored;
    // A null error pointer is allowed; the message is then discarded.
    if (error == nullptr) error = &ignored;
    // Chooses by mode: the graphics screen when graphics are active, else the text console.
    if (pc.screen.graphics) return WritePng(GraphicsPicture(pc), path, error);
    return WritePng(ConsolePicture(pc), path, error);
}
