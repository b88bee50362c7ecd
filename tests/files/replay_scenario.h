// Running a scenario of tests/scenarios through korvel-replay from the start of
// the program, and reading back the screenshots and drawing files it leaves.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/test_dir.h"
#include "support/replay_runner.h"

// The title page, the mode (by its key: V, E, C), the greeting: the scenario
// itself starts at the menu bar.
inline std::string ScenarioScript(const char* mode_key, const std::string& name) {
    const std::string body =
        TestDirectory::ReadPath(std::string(KORVEL_SOURCE_DIR) + "/tests/scenarios/" + name);
    EXPECT_FALSE(body.empty()) << name;
    return std::string("key Enter\nkey ") + mode_key + "\nkey Enter\nchoose Go For It Dude\n" +
           body;
}

// A screenshot as 0xRRGGBB values, row after row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;

    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
    int CountNot(uint32_t colour, int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (At(x, y) != colour) ++count;
        return count;
    }
};

inline bool ReadPicture(const std::string& path, Picture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgb.resize(bytes.size() / 3);
    for (size_t i = 0; i < picture->rgb.size(); ++i) {
        picture->rgb[i] =
            (uint32_t{bytes[3 * i]} << 16) | (uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
    }
    return true;
}

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
