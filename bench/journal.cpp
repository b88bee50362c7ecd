// SPDX-License-Identifier: GPL-2.0-or-later
// What keeping a journal costs the program: an input query that finds
// nothing (what a waiting program does over and over), one input event fed,
// written down and handed to the kernel, and the size a session's journal
// grows to. Build in Release with -DKORVEL_BENCH=ON and run
// build/bench/bench_journal.
#include "platform/journal.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/frontend.h"
#include "platform/journal_store.h"
#include "platform/pc.h"

namespace {

// A journal in a folder of its own, removed afterwards. KORVEL_BENCH_DIR
// chooses where (the disk matters for the durable writes); /tmp otherwise.
struct BenchJournal {
    std::string folder;
    std::unique_ptr<JournalFile> file;

    BenchJournal() {
        const char* base = std::getenv("KORVEL_BENCH_DIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/korvel-bench-XXXXXX";
        folder = mkdtemp(pattern.data()) != nullptr ? pattern : "";
        std::string error;
        file = JournalFile::Create(folder, {"bench", 0x0505, true, folder}, &error);
    }
    ~BenchJournal() {
        if (file != nullptr) file->Remove();
        file.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// An input query that finds nothing, without and with a journal: the
// journal's whole cost while the program waits for the user.
void BM_IdleQuery(benchmark::State& state) {
    VirtualPC pc;
    BenchJournal journal;
    if (state.range(0) != 0) {
        if (journal.file == nullptr) return state.SkipWithError("no journal could be made");
        pc.journal = &journal.file->recorder();
    }
    for (auto _ : state) PcPoll(pc, false);
    benchmark::DoNotOptimize(pc.input_queries);
}
BENCHMARK(BM_IdleQuery)->Arg(0)->Arg(1)->ArgName("journal");

enum Event { kMove, kClick, kKey };

// One input event as a front end feeds it, each in a turn of its own (the
// dearest way: one line, one write() each), written to a journal file.
// Keys and releases also wake the thread that makes the journal durable.
void BM_InputEvent(benchmark::State& state) {
    VirtualPC pc;
    pc.screen.graphics = true;
    pc.screen.width = 640;
    pc.screen.height = 480;
    BenchJournal journal;
    if (journal.file == nullptr) return state.SkipWithError("no journal could be made");
    pc.journal = &journal.file->recorder();
    int step = 0;
    int64_t events = 0;
    for (auto _ : state) {
        switch (static_cast<Event>(state.range(0))) {
            case kMove:
                PcMovePointer(pc, 100 + (step & 255), 100 + (step >> 8 & 127));
                ++events;
                break;
            case kClick:
                PcPressButton(pc, 0);
                PcReleaseButton(pc, 0);
                events += 2;
                break;
            case kKey:
                PcPushKey(pc, 'a');
                pc.keys.clear();
                ++events;
                break;
        }
        ++step;
        PcPoll(pc, false);
    }
    state.SetItemsProcessed(events);
    state.counters["journal_bytes"] = static_cast<double>(journal.file->recorder().bytes_written());
}
BENCHMARK(BM_InputEvent)->Arg(kMove)->Arg(kClick)->Arg(kKey)->ArgName("move0_click1_key2");

// A 10-minute session as a busy person makes it: the mouse moving half the
// time with the window taking a step every frame (60 a second), a click
// every 3 seconds, 5 keys a minute, and the program polling about 60 times a
// second besides. Reports the journal's bytes for the whole session.
void BM_TenMinuteSession(benchmark::State& state) {
    constexpr int kSeconds = 600;
    constexpr int kFramesPerSecond = 60;
    uint64_t bytes = 0;
    for (auto _ : state) {
        StringJournal text;
        JournalRecorder recorder(&text, {"1.0.0", 0x0505, true, "/home/ada/drawings"});
        uint64_t query = 0;
        for (int frame = 0; frame < kSeconds * kFramesPerSecond; ++frame) {
            query += 1 + (frame % 7);  // a few polls a frame
            const int second = frame / kFramesPerSecond;
            if (second % 2 == 0) {
                recorder.Moved(query, 100 + frame % 400, 80 + (frame / 3) % 300);
                recorder.TurnEnded();
            }
            if (frame % (3 * kFramesPerSecond) == 0) {
                recorder.Button(++query, 0, true);
                recorder.Button(query, 0, false);
                recorder.TurnEnded();
            }
            if (frame % (12 * kFramesPerSecond) == 0) {
                recorder.Key(++query, 'a' + frame % 26);
                recorder.TurnEnded();
            }
        }
        bytes = text.text().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["journal_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TenMinuteSession)->Unit(benchmark::kMillisecond);

}  // namespace
