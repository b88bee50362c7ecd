// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-cad's pictures of the heavy drawing the engine benchmark redraws
// (200 spun objects, 398,400 facets, 832,600 lines): the render the program
// shows, with and without hidden lines, the SVG with hidden lines cut, and
// the PDF with and without them.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "cad/drawing_scan.h"
#include "cad/hidden_lines.h"
#include "cad/pdf_writer.h"
#include "cad/program_session.h"
#include "cad/svg_writer.h"
#include "heavy_drawing.h"
#include "platform/screenshot.h"

namespace {

// The heavy drawing's file, or that of its first objects only.
const std::string& HeavyDrawing(int objects = 200) {
    static std::map<int, std::string> files;
    std::string& bytes = files[objects];
    if (bytes.empty()) {
        MakeHeavyDrawing(objects);
        bytes = DrawingFileBytes();
        DestroyAllObjects();
    }
    return bytes;
}

// korvel-cad render FILE [--hidden], from the file's bytes to the PNG's (a
// file the program loads whole needs no scan).
void Render(benchmark::State& state, bool hidden) {
    const std::string& bytes = HeavyDrawing();
    size_t png_bytes = 0;
    for (auto _ : state) {
        ProgramSession session(CadMode::kVga);
        session.Load(bytes);
        std::vector<uint8_t> seen;
        if (hidden) {
            const std::vector<ScreenObject> objects = session.ShownObjects();
            seen = HiddenLineScene(objects, session.Area()).SeenPixels(session.Area());
        }
        std::string png;
        EncodePng(session.WorkAreaPicture(hidden ? &seen : nullptr), &png);
        png_bytes = png.size();
    }
    state.counters["png_bytes"] = static_cast<double>(png_bytes);
}

void BM_Render(benchmark::State& state) {
    Render(state, false);
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);

void BM_RenderHidden(benchmark::State& state) {
    Render(state, true);
}
BENCHMARK(BM_RenderHidden)->Unit(benchmark::kMillisecond);

// The hidden-line pass alone, on the loaded drawing: the depth buffer and the
// walk of the lines; with 1, every facet drawn and every line walked.
void BM_SeenPixels(benchmark::State& state) {
    ProgramSession session(CadMode::kVga);
    session.Load(HeavyDrawing());
    const std::vector<ScreenObject> objects = session.ShownObjects();
    for (auto _ : state) {
        HiddenLineScene scene(objects, session.Area());
        scene.PassOverCoveredFaces(state.range(0) == 0);
        benchmark::DoNotOptimize(scene.SeenPixels(session.Area()).data());
    }
}
BENCHMARK(BM_SeenPixels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// korvel-cad svg FILE --hidden, from the file's bytes to the document.
void BM_SvgHidden(benchmark::State& state) {
    const std::string& bytes = HeavyDrawing();
    size_t svg_bytes = 0;
    for (auto _ : state) {
        const CadScan scan = ScanDrawing(bytes, OwnScreenRules());
        SvgOptions options;
        options.hidden = true;
        svg_bytes = DrawingSvg(scan, "HEAVY.CAD", options).size();
    }
    state.counters["svg_bytes"] = static_cast<double>(svg_bytes);
}
BENCHMARK(BM_SvgHidden)->Unit(benchmark::kMillisecond);

// How the hidden-line passes grow with the drawing: the first 25, 50, 100
// and 200 objects of the heavy drawing (1,992 facets each), on the screen
// and cut as vectors.
void BM_SeenPixelsOfObjects(benchmark::State& state) {
    ProgramSession session(CadMode::kVga);
    session.Load(HeavyDrawing(static_cast<int>(state.range(0))));
    const std::vector<ScreenObject> objects = session.ShownObjects();
    int faces = 0;
    for (auto _ : state) {
        const HiddenLineScene scene(objects, session.Area());
        benchmark::DoNotOptimize(scene.SeenPixels(session.Area()).data());
    }
    faces = HiddenLineScene(objects).FaceCount();
    state.counters["facets"] = faces / 2;
}
BENCHMARK(BM_SeenPixelsOfObjects)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

void BM_VectorCutOfObjects(benchmark::State& state) {
    const CadScan scan =
        ScanDrawing(HeavyDrawing(static_cast<int>(state.range(0))), OwnScreenRules());
    const std::vector<ScreenObject> objects = ScreenObjectsOf(scan);
    const WorkArea area = WorkArea::OfScreen(639, 479);
    for (auto _ : state) {
        const HiddenLineScene scene(objects, area);
        size_t runs = 0;
        for (size_t o = 0; o < objects.size(); ++o)
            for (const Stroke& stroke : StrokesOf(objects[o]))
                runs += scene.VisibleRuns(static_cast<int>(o), stroke).size();
        benchmark::DoNotOptimize(runs);
    }
}
BENCHMARK(BM_VectorCutOfObjects)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

// korvel-cad pdf FILE [--hidden], from the file's bytes to the document.
void BM_Pdf(benchmark::State& state) {
    const std::string& bytes = HeavyDrawing();
    size_t pdf_bytes = 0;
    for (auto _ : state) {
        std::vector<PdfDrawing> drawings(1);
        drawings[0].name = "HEAVY.CAD";
        drawings[0].scan = ScanDrawing(bytes, OwnScreenRules());
        PdfOptions options;
        options.hidden = state.range(0) != 0;
        std::string pdf, error;
        DrawingsPdf(drawings, options, &pdf, &error);
        pdf_bytes = pdf.size();
    }
    state.counters["pdf_bytes"] = static_cast<double>(pdf_bytes);
}
BENCHMARK(BM_Pdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
