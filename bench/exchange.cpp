// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-cad's exchange with CAD programs: import of a DXF of 100,000 line
// segments, and dxf of the 200-spun-object drawing of bench_engine. Each is
// to take well under a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/datamodel.h"
#include "engine/objops.h"
#include "exchange/dxf_import.h"
#include "exchange/dxf_reader.h"
#include "exchange/dxf_writer.h"
#include "files/file.h"
#include "platform/bgi.h"
#include "platform/dosdir.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "shell/shell.h"

namespace {

void StartVga() {
    static const bool started = StartProgramInMode(VGA, VGAHI);
    if (!started) std::abort();
}

// 1,000 wavy outlines of 100 LINE segments each, end to end, as a 2-D CAD
// program exports a drawing's contours: 100,000 segments in all.
std::string ContourLines() {
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    char group[200];
    for (int outline = 0; outline < 1000; ++outline) {
        const double cx = (outline % 40) * 25.0, cy = (outline / 40) * 25.0;
        auto at = [&](int k, double* x, double* y) {
            const double a = 2.0 * M_PI * (k % 100) / 100.0;
            const double r = 10.0 + 1.5 * std::sin(7.0 * a + outline);
            *x = cx + r * std::cos(a);
            *y = cy + r * std::sin(a);
        };
        for (int k = 0; k < 100; ++k) {
            double x1, y1, x2, y2;
            at(k, &x1, &y1);
            at(k + 1, &x2, &y2);
            std::snprintf(group, sizeof group,
                          "0\nLINE\n8\nCONTOURS\n10\n%.6f\n20\n%.6f\n30\n0.0\n11\n%.6f\n21\n%.6f\n"
                          "31\n0.0\n",
                          x1, y1, x2, y2);
            dxf += group;
        }
    }
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

// Read, checked, joined into outlines, fitted to the VGA work area, encoded,
// and read back by the program's reader as the command does before writing.
void BM_Import100000LineSegments(benchmark::State& state) {
    StartVga();
    const std::string dxf = ContourLines();
    size_t objects = 0;
    for (auto _ : state) {
        DxfContent content;
        DxfFault fault;
        ImportOutcome outcome;
        if (!ReadDxf(dxf, &content, &fault) ||
            !ImportDxf(content, ImportOptions{}, &outcome, &fault)) {
            state.SkipWithError(fault.reason.c_str());
            return;
        }
        const std::string bytes = EncodeDrawingFile(outcome.drawing);
        DestroyAllObjects();
        ReadObjectFile(DosOpenBytes(bytes.data(), bytes.size()), &shell.Si);
        objects = outcome.drawing.objects.size();
        ReleaseObjectList();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(dxf.size()));
}
BENCHMARK(BM_Import100000LineSegments)->Unit(benchmark::kMillisecond);

// A wavy profile of n points down the work area, as bench_engine makes it.
std::vector<VECTOR3D_TYPE> Profile(int n, float x0, float y0, float height) {
    std::vector<VECTOR3D_TYPE> pts(n);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        pts[i] = {x0 + 30.0f * std::sin(6.0f * t), y0 + height * t, 0.0f, 1.0f};
    }
    return pts;
}

// bench_engine's heavy drawing: 200 spun objects of a 167-point profile in
// 30-degree steps (2004 points each), spun by the program's own engine.
ExchangeDrawing HeavyDrawing() {
    StartVga();
    ExchangeDrawing drawing;
    for (int k = 0; k < 200; ++k) {
        const float x = 60.0f + static_cast<float>((k * 37) % 500);
        const float y = 30.0f + static_cast<float>((k * 53) % 60);
        OBJECT_TYPE* ob = nullptr;
        const std::vector<VECTOR3D_TYPE> profile = Profile(167, x, y, 350.0f);
        CreateObject(&ob, POLYGON_OBJECT, static_cast<int>(profile.size()), 0, OP_CREATE);
        for (size_t i = 0; i < profile.size(); ++i) ob->vPts[i] = profile[i];
        const int16_t ax = static_cast<int16_t>(x + 40.0f);
        Spin3dObject(&ob, 30.0f, {ax, 20}, {ax, 440});
        ExchangeObject object;
        object.kind = ob->Ident;
        object.per_side = ob->PtsPerSide;
        object.points.assign(ob->vPts, ob->vPts + ob->NumPts);
        object.axis[0] = ob->vAxis[0];
        object.axis[1] = ob->vAxis[1];
        drawing.objects.push_back(std::move(object));
        DestroyObject(&ob);
    }
    return drawing;
}

void BM_DxfOf200SpunObjects(benchmark::State& state) {
    const ExchangeDrawing drawing = HeavyDrawing();
    size_t bytes = 0;
    for (auto _ : state) {
        const DxfExport dxf = DrawingDxf(drawing);
        bytes = dxf.text.size();
        benchmark::DoNotOptimize(dxf.text.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_DxfOf200SpunObjects)->Unit(benchmark::kMillisecond);

}  // namespace
