// SPDX-License-Identifier: GPL-2.0-or-later
// The one PNG encoder: what it writes reads back pixel for pixel, and pictures
// it cannot encode are refused rather than written half.
#include "platform/screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/png_image.h"

namespace {

RgbImage DecodedAgain(const std::string& png) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "korvel-screenshot-test.png").string();
    std::ofstream(path, std::ios::binary) << png;
    RgbImage image;
    EXPECT_TRUE(ReadPng(path, &image));
    std::remove(path.c_str());
    return image;
}

TEST(EncodePng, PixelsReadBackExactly) {
    // Odd width, so a row is not a multiple of 4 bytes.
    const RgbPicture picture{3,
                             2,
                             {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x55, 0xFF,
                              0xFF, 0x00, 0x00, 0x00, 0xAA, 0xAA, 0xAA}};
    std::string png;
    ASSERT_TRUE(EncodePng(picture, &png));
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    const RgbImage image = DecodedAgain(png);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.rgb, picture.rgb);
    EXPECT_EQ(image.At(0, 1), 0x55FFFFu);
}

TEST(EncodePng, RefusesPicturesWithoutPixelsOrWithTheWrongNumberOfBytes) {
    const RgbPicture cases[] = {
        {0, 0, {}},
        {2, 0, {}},
        {2, 2, std::vector<uint8_t>(11, 0)},
        {1, 1, std::vector<uint8_t>(4, 0)},
    };
    for (const RgbPicture& picture : cases) {
        std::string png = "old";
        EXPECT_FALSE(EncodePng(picture, &png)) << picture.width << " x " << picture.height;
    }
}

}  // namespace
