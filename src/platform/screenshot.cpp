#include "platform/screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/font8x16.h"

namespace {

constexpr uint32_t kConsoleInk = 0xAAAAAA;  // light grey on black, as the PC started

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel
};

void PutRgb(Picture& picture, size_t index, uint32_t rgb) {
    picture.rgb[index * 3] = static_cast<uint8_t>(rgb >> 16);
    picture.rgb[index * 3 + 1] = static_cast<uint8_t>(rgb >> 8);
    picture.rgb[index * 3 + 2] = static_cast<uint8_t>(rgb);
}

Picture GraphicsPicture(const VirtualPC& pc) {
    Picture picture{pc.screen.width, pc.screen.height, {}};
    picture.rgb.resize(pc.screen.pixels.size() * 3);
    for (size_t i = 0; i < pc.screen.pixels.size(); ++i)
        PutRgb(picture, i, PcPaletteRgb(pc, pc.screen.pixels[i]));
    return picture;
}

Picture ConsolePicture(const VirtualPC& pc) {
    Picture picture{kConsoleColumns * 8, kConsoleRows * 16, {}};
    picture.rgb.assign(static_cast<size_t>(picture.width) * picture.height * 3, 0);
    for (int row = 0; row < kConsoleRows; ++row) {
        for (int col = 0; col < kConsoleColumns; ++col) {
            const uint8_t* glyph = kFont8x16[pc.console.cells[row][col]];
            for (int line = 0; line < 16; ++line) {
                for (int bit = 0; bit < 8; ++bit) {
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

bool WritePng(const Picture& picture, const std::string& path, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::remove(path.c_str());
        *error = path + ": the picture could not be encoded";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, picture.rgb.data() + static_cast<size_t>(y) * picture.width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) {
        *error = path + ": " + std::strerror(errno);
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool PcSaveScreenshot(const VirtualPC& pc, const std::string& path, std::string* error) {
    std::string ignored;
    if (error == nullptr) error = &ignored;
    if (pc.screen.graphics) return WritePng(GraphicsPicture(pc), path, error);
    return WritePng(ConsolePicture(pc), path, error);
}
