// SPDX-License-Identifier: GPL-2.0-or-later
// Scaling the PC's screen to any picture size without uneven pixels ("sharp
// bilinear"): each screen pixel is first repeated by the largest whole factor
// that fits, and only the small remainder is spread with linear filtering, so
// every row and column keeps the same weight and no line vanishes or doubles;
// at most the one or two picture rows where two screen rows meet are blended.
// A picture smaller than the screen averages the area each of its pixels
// covers, so a one-pixel line stays visible as a fainter one.
//
// The picture is built separably: each picture row blends a few screen rows,
// each picture column a few screen columns. Pure arithmetic on plain buffers
// (no SDL), shared by the window and its tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// How one axis of the picture is made from the same axis of the screen:
// picture pixel i blends screen pixels first[i] .. first[i] + count[i] - 1
// with the weights weight[offset[i] ..], which add up to kTapWhole.
struct AxisTaps {
    static constexpr int kTapWhole = 256;
    int source = 0, out = 0;
    std::vector<int> first, count, offset;
    std::vector<uint16_t> weight;
    // Picture pixels that screen pixel s takes part in: [used_from[s], used_to[s]].
    std::vector<int> used_from, used_to;
};

inline AxisTaps BuildAxisTaps(int source, int out) {
    AxisTaps taps;
    source = std::max(source, 1);
    out = std::max(out, 1);
    taps.source = source;
    taps.out = out;
    taps.first.resize(static_cast<size_t>(out));
    taps.count.resize(static_cast<size_t>(out));
    taps.offset.resize(static_cast<size_t>(out));
    taps.used_from.assign(static_cast<size_t>(source), out);
    taps.used_to.assign(static_cast<size_t>(source), -1);
    auto add = [&](int i, int s, int w) {
        if (w <= 0) return;
        if (taps.count[static_cast<size_t>(i)] == 0) {
            taps.first[static_cast<size_t>(i)] = s;
            taps.offset[static_cast<size_t>(i)] = static_cast<int>(taps.weight.size());
        }
        ++taps.count[static_cast<size_t>(i)];
        taps.weight.push_back(static_cast<uint16_t>(w));
        taps.used_from[static_cast<size_t>(s)] =
            std::min(taps.used_from[static_cast<size_t>(s)], i);
        taps.used_to[static_cast<size_t>(s)] = std::max(taps.used_to[static_cast<size_t>(s)], i);
    };
    const int64_t whole = AxisTaps::kTapWhole;
    if (out >= source) {
        // The screen repeated k times is sampled at the middle of each picture
        // pixel: p = (i + 1/2) * k * source / out - 1/2 in repeated pixels,
        // exact as the fraction num / den.
        const int64_t k = out / source;
        const int64_t last = k * source - 1;
        const int64_t den = 2 * static_cast<int64_t>(out);
        for (int i = 0; i < out; ++i) {
            const int64_t num = (2 * static_cast<int64_t>(i) + 1) * source * k - out;
            if (num <= 0) {
                add(i, 0, AxisTaps::kTapWhole);
                continue;
            }
            const int64_t a = num / den;
            const int64_t rest = num - a * den;
            const int64_t b = std::min(a + 1, last);
            const int sa = static_cast<int>(std::min(a, last) / k);
            const int sb = static_cast<int>(b / k);
            const int wb = static_cast<int>((rest * whole + den / 2) / den);
            if (sa == sb || wb == 0) {
                add(i, sa, AxisTaps::kTapWhole);
            } else if (wb == AxisTaps::kTapWhole) {
                add(i, sb, AxisTaps::kTapWhole);
            } else {
                add(i, sa, AxisTaps::kTapWhole - wb);
                add(i, sb, wb);
            }
        }
    } else {
        // Picture pixel i covers [i * source, (i + 1) * source) and screen
        // pixel s covers [s * out, (s + 1) * out), both in 1/out screen pixels.
        for (int i = 0; i < out; ++i) {
            const int64_t from = static_cast<int64_t>(i) * source;
            const int64_t to = from + source;
            const int first = static_cast<int>(from / out);
            const int last = static_cast<int>((to - 1) / out);
            int given = 0;
            int biggest = first;
            int64_t biggest_overlap = -1;
            std::vector<int> shares;
            for (int s = first; s <= last; ++s) {
                const int64_t overlap = std::min<int64_t>(to, (s + 1) * static_cast<int64_t>(out)) -
                                        std::max<int64_t>(from, s * static_cast<int64_t>(out));
                const int share = static_cast<int>(overlap * whole / source);
                shares.push_back(share);
                given += share;
                if (overlap > biggest_overlap) {
                    biggest_overlap = overlap;
                    biggest = s;
                }
            }
            // What rounding left over goes to the screen pixel covered most.
            shares[static_cast<size_t>(biggest - first)] += AxisTaps::kTapWhole - given;
            for (int s = first; s <= last; ++s) add(i, s, shares[static_cast<size_t>(s - first)]);
        }
    }
    return taps;
}

// One picture row from the screen rows it blends (rows[k] with the row taps'
// weights), each of `source` pixels 0xRRGGBB, through the column taps.
// scratch holds the blended screen row (3 channels a pixel).
inline void BlendPictureRow(const uint32_t* const* rows, const uint16_t* row_weights, int row_count,
                            const AxisTaps& columns, std::vector<uint32_t>* scratch,
                            uint32_t* out) {
    const size_t source = static_cast<size_t>(columns.source);
    const uint32_t* single = row_count == 1 ? rows[0] : nullptr;
    if (single == nullptr) {
        scratch->assign(source * 3, 0);
        uint32_t* acc = scratch->data();
        for (int r = 0; r < row_count; ++r) {
            const uint32_t w = row_weights[r];
            const uint32_t* row = rows[r];
            for (size_t x = 0; x < source; ++x) {
                acc[3 * x] += (row[x] >> 16 & 0xFF) * w;
                acc[3 * x + 1] += (row[x] >> 8 & 0xFF) * w;
                acc[3 * x + 2] += (row[x] & 0xFF) * w;
            }
        }
    }
    const uint32_t whole = AxisTaps::kTapWhole;
    for (int i = 0; i < columns.out; ++i) {
        const size_t n = static_cast<size_t>(columns.count[static_cast<size_t>(i)]);
        const size_t s0 = static_cast<size_t>(columns.first[static_cast<size_t>(i)]);
        const uint16_t* w = columns.weight.data() + columns.offset[static_cast<size_t>(i)];
        if (single != nullptr && n == 1) {
            out[i] = single[s0];
            continue;
        }
        uint64_t red = 0, green = 0, blue = 0;
        for (size_t k = 0; k < n; ++k) {
            const size_t s = s0 + k;
            if (single != nullptr) {
                red += static_cast<uint64_t>(single[s] >> 16 & 0xFF) * whole * w[k];
                green += static_cast<uint64_t>(single[s] >> 8 & 0xFF) * whole * w[k];
                blue += static_cast<uint64_t>(single[s] & 0xFF) * whole * w[k];
            } else {
                const uint32_t* acc = scratch->data() + 3 * s;
                red += static_cast<uint64_t>(acc[0]) * w[k];
                green += static_cast<uint64_t>(acc[1]) * w[k];
                blue += static_cast<uint64_t>(acc[2]) * w[k];
            }
        }
        const uint64_t full = static_cast<uint64_t>(whole) * whole;
        const auto channel = [&](uint64_t sum) {
            return static_cast<uint32_t>(std::min<uint64_t>((sum + full / 2) / full, 255));
        };
        out[i] = channel(red) << 16 | channel(green) << 8 | channel(blue);
    }
}
