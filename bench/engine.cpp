// The object engine's hot paths: one transformation's matrix work, a spin, and
// redrawing a heavy drawing. Runs on the built-in virtual PC in VGA high mode.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/datamodel.h"
#include "engine/objops.h"
#include "matrix3d/matrix3d.h"
#include "platform/bgi.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "ui/menu.h"

namespace {

void StartVga() {
    static bool started = false;
    if (started) return;
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    shell.graf.Max = {static_cast<int16_t>(getmaxx()), static_cast<int16_t>(getmaxy())};
    shell.graf.MaxColor = static_cast<int16_t>(getmaxcolor());
    shell.graf.Driver = VGA;
    shell.graf.Mode = VGAHI;
    InizMenuDriver(&shell.graf);
    shell.Si.ObjectColor = 15;
    started = true;
}

// A made object in its own slot, filled with the given 3-D points.
OBJECT_TYPE* MakeObject(int ident, const std::vector<VECTOR3D_TYPE>& pts) {
    OBJECT_TYPE* ob = nullptr;
    CreateObject(&ob, ident, static_cast<int>(pts.size()), 0, OP_CREATE);
    for (size_t i = 0; i < pts.size(); ++i) {
        ob->vPts[i] = pts[i];
        MapToScreen(&ob->vPts[i], &ob->sPts[i]);
    }
    CenterMinMaxObject(ob);
    return ob;
}

// A wavy profile of n points down the work area, x from about left to right.
std::vector<VECTOR3D_TYPE> Profile(int n, float x0, float y0, float height) {
    std::vector<VECTOR3D_TYPE> pts(n);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        pts[i] = {x0 + 30.0f * std::sin(6.0f * t), y0 + height * t, 0.0f, 1.0f};
    }
    return pts;
}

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
    StartVga();
    DestroyAllObjects();
    int64_t segments = 0;
    for (int k = 0; k < 200; ++k) {
        const int slot = GetObjectIndex();
        const float x = 60.0f + static_cast<float>((k * 37) % 500);
        const float y = 30.0f + static_cast<float>((k * 53) % 60);
        shell.Si.ObjectList[slot] = MakeObject(POLYGON_OBJECT, Profile(167, x, y, 350.0f));
        const int16_t ax = static_cast<int16_t>(x + 40.0f);
        Spin3dObject(&shell.Si.ObjectList[slot], 30.0f, {ax, 20}, {ax, 440});
        DestroyObject(&shell.Si.ObjectList[slot]->Undo);
        const OBJECT_TYPE* spun = shell.Si.ObjectList[slot];
        const int rings = spun->NumPts / spun->PtsPerSide;
        segments += (spun->NumPts - rings) + spun->PtsPerSide * (rings + 1);
    }
    for (auto _ : state) RedrawDisplay(shell.Si.ObjectColor);
    state.counters["segments/s"] = benchmark::Counter(
        static_cast<double>(segments * state.iterations()), benchmark::Counter::kIsRate);
    DestroyAllObjects();
}
BENCHMARK(BM_RedrawHeavyDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
