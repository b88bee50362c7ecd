// korvel-cad's pictures of the heavy drawing the engine benchmark redraws
// (200 spun objects, 398,400 facets, 832,600 lines): the render the program
// shows, with and without hidden lines, the SVG with hidden lines cut, and
// the PDF with and without them.
#include <benchmark/benchmark.h>

#include <string>

#include "cad/drawing_scan.h"
#include "cad/hidden_lines.h"
#include "cad/pdf_writer.h"
#include "cad/program_session.h"
#include "cad/svg_writer.h"
#include "heavy_drawing.h"
#include "platform/screenshot.h"

namespace {

const std::string& HeavyDrawing() {
    static const std::string bytes = [] {
        MakeHeavyDrawing();
        std::string file = DrawingFileBytes();
        DestroyAllObjects();
        return file;
    }();
    return bytes;
}

// korvel-cad render FILE [--hidden], from the file's bytes to the PNG's.
void Render(benchmark::State& state, bool hidden) {
    const std::string& bytes = HeavyDrawing();
    size_t png_bytes = 0;
    for (auto _ : state) {
        const CadScan scan = ScanDrawing(bytes, LoadingRules(CadMode::kVga));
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
        benchmark::DoNotOptimize(scan.entries.data());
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
