// SPDX-License-Identifier: GPL-2.0-or-later
// The object engine's hot paths: one transformation's matrix work, a spin, and
// redrawing a heavy drawing. Runs on the built-in virtual PC in VGA high mode.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/datamodel.h"
#include "engine/objops.h"
#include "heavy_drawing.h"
#include "matrix3d/matrix3d.h"
#include "platform/bgi.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "ui/menu.h"

namespace {

// The matrix work of one transformation of a 2047-point object (no drawing):
// every old point times the composite, and its projection.
void BM_Transform2047Points(benchmark::State& state) {
    const std::vector<VECTOR3D_TYPE> in = Profile(2047, 300.0f, 40.0f, 400.0f);
    std::vector<VECTOR3D_TYPE> out(in.size());
    std::vector<VIEW_COORD_TYPE> screen(in.size());
    MATRIX3D_TYPE a, b, r;
    TranslateMat3d(&a, -320.0f, -240.0f, 0.0f);
    TranslateMat3d(&b, 320.0f, 240.0f, 0.0f);
    RotMatRad3dZ(&r, -Radians(33.0f));
    Mult3d(&a, &r, &r);
    Mult3d(&r, &b, &r);
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); ++i) {
            VectMatMult3d(&in[i], &r, &out[i]);
            MapToScreen(&out[i], &screen[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_Transform2047Points);

// Spinning a 73-point profile in 30-degree steps (12 rings, 876 points), drawn.
// Each spin recycles the version two steps back, as in the program.
void BM_Spin73PointProfile(benchmark::State& state) {
    StartVga();
    const std::vector<VECTOR3D_TYPE> profile = Profile(73, 200.0f, 60.0f, 300.0f);
    for (auto _ : state) {
        state.PauseTiming();
        OBJECT_TYPE* ob = MakeObject(POLYGON_OBJECT, profile);
        state.ResumeTiming();
        Spin3dObject(&ob, 30.0f, {320, 60}, {320, 400});
        benchmark::DoNotOptimize(ob);
        state.PauseTiming();
        DestroyObject(&ob);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Spin73PointProfile)->Unit(benchmark::kMicrosecond);

// RedrawDisplay of 200 spun objects of about 2000 points each (a 167-point
// profile in 30-degree steps: 2004 points and 4163 lines each).
void BM_RedrawHeavyDrawing(benchmark::State& state) {
    const int64_t segments = MakeHeavyDrawing();
    for (auto _ : state) RedrawDisplay(shell.Si.ObjectColor);
    state.counters["segments/s"] = benchmark::Counter(
        static_cast<double>(segments * state.iterations()), benchmark::Counter::kIsRate);
    DestroyAllObjects();
}
BENCHMARK(BM_RedrawHeavyDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
