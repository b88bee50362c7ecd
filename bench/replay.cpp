// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-replay's cost with and without --record, for two sessions of over
// 1,000 recorded frames: a rubber-band line that follows the pointer through
// 1,000 moves 20 ms apart, where the program does next to nothing a frame
// (the recording's worst case), and 340 rotations of an object of the heavy
// drawing the engine benchmark redraws, 40 ms apart, where every step
// redraws the whole drawing. The CPU column counts every thread: the GIF is
// compressed on a thread of its own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "heavy_drawing.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/heap.h"
#include "platform/pc.h"
#include "record/recording_front_end.h"
#include "shell/shell.h"

namespace {

Script Parsed(const std::string& text) {
    Script script;
    std::string error;
    if (!ParseScript(text, "session", &script, &error)) std::abort();
    return script;
}

const Script& RubberBandSession() {
    static const Script script = [] {
        std::string text =
            "key Enter\nkey V\nkey Enter\nchoose Go For It Dude\nchoose Create\nchoose Line\n"
            "click 320 240\n";
        for (int i = 0; i < 1000; ++i) {
            const int x = 40 + (i * 7) % 560, y = 40 + (i * 13) % 400;
            text += "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\n";
        }
        text += "click 100 100\nclick right\nchoose Done\nchoose Exit\nchoose Exit NOW\n";
        return Parsed(text);
    }();
    return script;
}

// The heavy drawing loaded from HEAVY.CAD in the current directory, then one
// of its objects turned 5 degrees about Y, 340 times.
const Script& RotationSession() {
    static const Script script = [] {
        std::string text =
            "key Enter\nkey V\nkey Enter\nchoose Go For It Dude\nchoose File\nchoose Load\n"
            "choose HEAVY.CAD\nchoose Done\nchoose Objects\n";
        for (int i = 0; i < 340; ++i)
            text +=
                "choose Rotate\nclick 301 200\nchoose Y Axis\nclick 300 240\ntype 5\nkey "
                "Enter\nwait 40\n";
        text += "choose Done\nchoose Exit\nchoose Exit NOW\n";
        return Parsed(text);
    }();
    return script;
}

// Runs the session as korvel-replay does; the frames recorded, or 0.
int RunSession(const Script& script, bool record) {
    std::unique_ptr<HeadlessFrontEnd> front_end;
    RecordingFrontEnd* recording = nullptr;
    if (record) {
        auto recording_front_end = std::make_unique<RecordingFrontEnd>();
        recording = recording_front_end.get();
        front_end = std::move(recording_front_end);
    } else {
        front_end = std::make_unique<HeadlessFrontEnd>();
    }
    front_end->SetConsoleStream(nullptr);
    front_end->Queue(script);
    VirtualPC pc;
    pc.front_end = front_end.get();
    VirtualPC* previous = InstallPC(&pc);
    HeapSetLimit(0);
    try {
        KorvelMain();
    } catch (const ProgramExitRequest&) {
    } catch (const PlatformStop&) {
        HeapReleaseAll();
    }
    int frames = 0;
    if (recording != nullptr) {
        std::string gif, error;
        recording->recorder().Finish(pc, front_end->NowMs(), &gif, &error);
        frames = recording->recorder().FrameCount();
    }
    InstallPC(previous);
    return frames;
}

void BM_RecordRubberBand(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) frames = RunSession(RubberBandSession(), state.range(0) != 0);
    state.counters["frames"] = frames;
}
BENCHMARK(BM_RecordRubberBand)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_RecordRotations(benchmark::State& state) {
    // The drawing waits in a directory of its own, which the program's File
    // menu lists as its current one.
    const std::filesystem::path home = std::filesystem::current_path();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "korvel-bench";
    std::filesystem::create_directories(folder);
    {
        MakeHeavyDrawing();
        const std::string bytes = DrawingFileBytes();
        DestroyAllObjects();
        std::FILE* file = std::fopen((folder / "HEAVY.CAD").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    std::filesystem::current_path(folder);
    int frames = 0;
    for (auto _ : state) frames = RunSession(RotationSession(), state.range(0) != 0);
    state.counters["frames"] = frames;
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordRotations)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
