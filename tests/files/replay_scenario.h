// SPDX-License-Identifier: GPL-2.0-or-later
// Running a scenario of tests/scenarios through korvel-replay from the start of
// the program, and reading back the screenshots and drawing files it leaves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/test_dir.h"
#include "support/png_image.h"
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

// A screenshot; At gives 0xRRGGBB.
struct Picture : RgbImage {
    int CountNot(uint32_t colour, int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (At(x, y) != colour) ++count;
        return count;
    }
};

inline bool ReadPicture(const std::string& path, Picture* picture) {
    return ReadPng(path, picture);
}

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
