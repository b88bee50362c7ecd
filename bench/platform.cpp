// SPDX-License-Identifier: GPL-2.0-or-later
// The virtual PC's drawing and presenting costs. Build in Release with
// -DKORVEL_BENCH=ON and run build/bench/bench_platform.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/bgi.h"
#include "platform/pc.h"
#include "platform/sdl/screen_image.h"
#include "platform/sharp_scale.h"

namespace {

// A VGA screen on a PC of its own, with some picture on it.
struct BenchScreen {
    VirtualPC pc;
    VirtualPC* previous;
    BenchScreen() {
        previous = InstallPC(&pc);
        int driver = VGA, mode = VGAHI;
        initgraph(&driver, &mode, "");
        for (size_t i = 0; i < pc.screen.pixels.size(); ++i)
            pc.screen.pixels[i] = static_cast<uint8_t>((i * 7 + i / 640) & 15);
    }
    ~BenchScreen() { InstallPC(previous); }
};

// What a window does to show a whole changed frame: every pixel through the palette.
void BM_PresentFullScreen(benchmark::State& state) {
    BenchScreen screen;
    uint32_t palette[16];
    for (int c = 0; c < 16; ++c) palette[c] = PcPaletteRgb(screen.pc, c);
    std::vector<uint32_t> image(screen.pc.screen.pixels.size());
    for (auto _ : state) {
        const uint8_t* in = screen.pc.screen.pixels.data();
        for (size_t i = 0; i < image.size(); ++i) image[i] = palette[in[i] & 15];
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_PresentFullScreen);

// The same, then scaled sharply into a 1280 x 960 window, as the window does.
void BM_PresentFullScreenScaled(benchmark::State& state) {
    BenchScreen screen;
    uint32_t palette[16];
    for (int c = 0; c < 16; ++c) palette[c] = PcPaletteRgb(screen.pc, c);
    std::vector<uint32_t> image(screen.pc.screen.pixels.size());
    ViewGeometry geometry = ComputeViewGeometry(1280, 960, 640, 480);
    const AxisTaps rows = BuildAxisTaps(480, geometry.out_h);
    const AxisTaps columns = BuildAxisTaps(640, geometry.out_w);
    std::vector<uint32_t> window(static_cast<size_t>(geometry.out_w) * geometry.out_h);
    std::vector<const uint32_t*> sources;
    std::vector<uint32_t> scratch;
    for (auto _ : state) {
        const uint8_t* in = screen.pc.screen.pixels.data();
        for (size_t i = 0; i < image.size(); ++i) image[i] = palette[in[i] & 15];
        for (int y = 0; y < geometry.out_h; ++y) {
            const size_t at = static_cast<size_t>(y);
            sources.clear();
            for (int k = 0; k < rows.count[at]; ++k)
                sources.push_back(image.data() + static_cast<size_t>(rows.first[at] + k) * 640);
            BlendPictureRow(sources.data(), rows.weight.data() + rows.offset[at], rows.count[at],
                            columns, &scratch, window.data() + at * geometry.out_w);
        }
        benchmark::DoNotOptimize(window.data());
    }
}
BENCHMARK(BM_PresentFullScreenScaled);

// Lines in every direction across most of the screen; items are pixels.
void BM_Line(benchmark::State& state) {
    BenchScreen screen;
    setwritemode(static_cast<int>(state.range(0)));
    struct Segment {
        int x1, y1, x2, y2;
    };
    std::vector<Segment> segments;
    int64_t pixels_per_round = 0;
    for (int i = 0; i < 64; ++i) {
        Segment s{(i * 97) % 640, (i * 61) % 480, 639 - (i * 53) % 640, 479 - (i * 29) % 480};
        segments.push_back(s);
        pixels_per_round += std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)) + 1;
    }
    int color = 1;
    for (auto _ : state) {
        setcolor(color++);
        for (const Segment& s : segments) line(s.x1, s.y1, s.x2, s.y2);
    }
    state.SetItemsProcessed(state.iterations() * pixels_per_round);
    state.SetLabel(state.range(0) == XOR_PUT ? "xor" : "copy");
}
BENCHMARK(BM_Line)->Arg(COPY_PUT)->Arg(XOR_PUT);

void BM_Putpixel(benchmark::State& state) {
    BenchScreen screen;
    int x = 0, y = 0;
    for (auto _ : state) {
        putpixel(x, y, x & 15);
        if (++x == 640) {
            x = 0;
            y = (y + 1) % 480;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Putpixel);

void BM_Outtextxy20(benchmark::State& state) {
    BenchScreen screen;
    setcolor(15);
    int row = 0;
    for (auto _ : state) {
        outtextxy(100, 20 + 8 * row, "Rotate about Z axis ");
        row = (row + 1) % 50;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Outtextxy20);

// What a pop-up menu does: save the screen under it and put it back.
void BM_SaveRestore200x200(benchmark::State& state) {
    BenchScreen screen;
    std::vector<uint8_t> buffer(imagesize(100, 100, 299, 299));
    for (auto _ : state) {
        getimage(100, 100, 299, 299, buffer.data());
        putimage(100, 100, buffer.data(), COPY_PUT);
    }
}
BENCHMARK(BM_SaveRestore200x200);

}  // namespace
