// SPDX-License-Identifier: GPL-2.0-or-later
// The window's picture at any size: every screen row and column keeps the
// same weight (the whole-factor repeat, then a linear remainder), and below
// one picture pixel per screen pixel each line stays visible.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/sdl/view_geometry.h"
#include "platform/sharp_scale.h"

namespace {

struct Weights {
    std::vector<double> total;  // in picture pixels
    std::vector<int> pure;      // picture pixels showing only this screen pixel
};

Weights WeightsOf(const AxisTaps& taps) {
    Weights w{std::vector<double>(static_cast<size_t>(taps.source)),
              std::vector<int>(static_cast<size_t>(taps.source))};
    for (int i = 0; i < taps.out; ++i) {
        const size_t at = static_cast<size_t>(i);
        int sum = 0;
        for (int k = 0; k < taps.count[at]; ++k) {
            const int weight = taps.weight[static_cast<size_t>(taps.offset[at] + k)];
            sum += weight;
            w.total[static_cast<size_t>(taps.first[at] + k)] += weight / 256.0;
            if (taps.count[at] == 1) ++w.pure[static_cast<size_t>(taps.first[at])];
        }
        EXPECT_EQ(sum, AxisTaps::kTapWhole) << "picture pixel " << i;
    }
    return w;
}

// Window sizes and screen heights the window shows: VGA, EGA, CGA, the text
// page; 1000x740 is a window that is no whole multiple of 640x480.
TEST(SharpScale, EveryScreenRowKeepsTheSameWeightAtAnySize) {
    const int kWindows[][2] = {{640, 480},   {1000, 740}, {1280, 800}, {1280, 960},
                               {1920, 1080}, {800, 600},  {2560, 1440}};
    for (const auto& window : kWindows) {
        for (int screen_h : {480, 350, 200, 400}) {
            const ViewGeometry g = ComputeViewGeometry(window[0], window[1], 640, screen_h);
            for (const auto& [source, out] :
                 {std::pair{screen_h, g.out_h}, std::pair{640, g.out_w}}) {
                SCOPED_TRACE(testing::Message() << window[0] << "x" << window[1] << ": " << source
                                                << " screen pixels to " << out);
                const AxisTaps taps = BuildAxisTaps(source, out);
                const Weights w = WeightsOf(taps);
                const double even = static_cast<double>(out) / source;
                const int whole = out / source;
                for (int s = 0; s < source; ++s) {
                    // Nearest-neighbour stretching gives some rows one more
                    // whole picture row than others (a full row of error).
                    ASSERT_NEAR(w.total[static_cast<size_t>(s)], even, 0.35)
                        << "screen pixel " << s;
                    // The whole-factor repeat: only the rows where two screen
                    // rows meet are blended.
                    ASSERT_GE(w.pure[static_cast<size_t>(s)], whole - 1) << "screen pixel " << s;
                    ASSERT_LE(w.pure[static_cast<size_t>(s)], whole + 1) << "screen pixel " << s;
                }
            }
        }
    }
}

TEST(SharpScale, WholeMultiplesAreRepeatedExactly) {
    for (int k : {1, 2, 3}) {
        const AxisTaps taps = BuildAxisTaps(480, 480 * k);
        for (int i = 0; i < 480 * k; ++i) {
            ASSERT_EQ(taps.count[static_cast<size_t>(i)], 1);
            ASSERT_EQ(taps.first[static_cast<size_t>(i)], i / k);
        }
    }
}

TEST(SharpScale, BelowOnePixelEveryLineStaysVisibleAsAFainterOne) {
    // A 390-pixel-wide phone screen showing 640 columns, and a 500-row one
    // showing 480 rows as 375.
    for (const auto& [source, out] :
         {std::pair{640, 366}, std::pair{480, 375}, std::pair{480, 240}}) {
        SCOPED_TRACE(testing::Message() << source << " to " << out);
        const AxisTaps taps = BuildAxisTaps(source, out);
        const Weights w = WeightsOf(taps);
        for (int s = 0; s < source; ++s) {
            ASSERT_NEAR(w.total[static_cast<size_t>(s)], static_cast<double>(out) / source, 0.02);
        }
        // A white one-pixel line anywhere on black shows somewhere.
        std::vector<uint32_t> row(static_cast<size_t>(source));
        std::vector<uint32_t> picture(static_cast<size_t>(out));
        std::vector<uint32_t> scratch;
        const uint16_t whole = AxisTaps::kTapWhole;
        for (int line = 0; line < source; ++line) {
            std::fill(row.begin(), row.end(), 0u);
            row[static_cast<size_t>(line)] = 0xFFFFFF;
            const uint32_t* rows[] = {row.data()};
            BlendPictureRow(rows, &whole, 1, taps, &scratch, picture.data());
            uint32_t brightest = 0;
            for (uint32_t p : picture) brightest = std::max(brightest, p & 0xFF);
            ASSERT_GE(brightest, 255u * out / source / 2) << "line " << line;
        }
    }
}

TEST(SharpScale, BlendsRowsAndColumnsByTheirWeights) {
    // 2 columns to 3: the middle picture pixel is half of each.
    const AxisTaps columns = BuildAxisTaps(2, 3);
    ASSERT_EQ(columns.count[1], 2);
    const std::vector<uint32_t> top = {0xFF0000, 0x0000FF};
    const std::vector<uint32_t> bottom = {0x00FF00, 0x00FF00};
    const uint32_t* rows[] = {top.data(), bottom.data()};
    const uint16_t weights[] = {192, 64};
    std::vector<uint32_t> out(3), scratch;
    BlendPictureRow(rows, weights, 2, columns, &scratch, out.data());
    EXPECT_EQ(out[0], 0xBF4000u);  // 3/4 red, 1/4 green
    EXPECT_EQ(out[2], 0x0040BFu);
    EXPECT_EQ(out[1], 0x604060u);
}

TEST(SharpScale, EveryScreenPixelSaysWhichPictureRowsItTakesPartIn) {
    const AxisTaps taps = BuildAxisTaps(350, 738);
    for (int i = 0; i < taps.out; ++i) {
        const size_t at = static_cast<size_t>(i);
        for (int k = 0; k < taps.count[at]; ++k) {
            const size_t s = static_cast<size_t>(taps.first[at] + k);
            ASSERT_LE(taps.used_from[s], i);
            ASSERT_GE(taps.used_to[s], i);
        }
    }
    EXPECT_EQ(taps.used_from[0], 0);
    EXPECT_EQ(taps.used_to[349], 737);
}

}  // namespace
