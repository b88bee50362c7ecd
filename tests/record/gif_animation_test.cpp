// SPDX-License-Identifier: GPL-2.0-or-later
// The GIF encoder in-process: its own LZW compression gives exactly the
// bytes giflib's does, frame by frame, for pictures of every kind.
#include "record/gif_animation.h"

#include <gtest/gtest.h>

namespace {

// Pictures that exercise the compressor: flat areas, noise that fills the
// string table until it must be cleared, stripes, and a picture of one pixel.
std::vector<IndexedPicture> Pictures() {
    std::vector<IndexedPicture> pictures;
    unsigned seed = 7;
    auto random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 15;
    };
    IndexedPicture flat{640, 480, std::vector<uint8_t>(640 * 480, 1)};
    pictures.push_back(flat);
    IndexedPicture noise = flat;
    for (uint8_t& p : noise.pixels) p = static_cast<uint8_t>(random());
    pictures.push_back(noise);
    IndexedPicture stripes{640, 200, std::vector<uint8_t>(640 * 200)};
    for (size_t i = 0; i < stripes.pixels.size(); ++i)
        stripes.pixels[i] = static_cast<uint8_t>((i / 3 + i / 640) % 16);
    pictures.push_back(stripes);
    IndexedPicture small = noise;
    for (int y = 100; y < 117; ++y)
        for (int x = 300; x < 311; ++x) small.pixels[static_cast<size_t>(y) * 640 + x] = 15;
    pictures.push_back(small);
    pictures.push_back(IndexedPicture{1, 1, {9}});
    return pictures;
}

TEST(GifAnimation, OwnCompressionGivesGiflibsBytes) {
    for (bool loop : {false, true}) {
        GifAnimation own(loop), reference(loop, GifAnimation::Compression::kGiflib);
        int delay = 1;
        for (const IndexedPicture& picture : Pictures()) {
            own.AddFrame(picture, delay);
            reference.AddFrame(picture, delay);
            delay *= 7;
        }
        std::string own_gif, reference_gif, error;
        ASSERT_TRUE(own.Finish(&own_gif, &error)) << error;
        ASSERT_TRUE(reference.Finish(&reference_gif, &error)) << error;
        EXPECT_GT(own_gif.size(), 100000u);
        EXPECT_TRUE(own_gif == reference_gif);
    }
}

}  // namespace
