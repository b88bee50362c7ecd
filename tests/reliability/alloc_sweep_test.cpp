// SPDX-License-Identifier: GPL-2.0-or-later
// Every heap request of a scenario made to fail in turn. The scenarios of
// tests/scenarios together use every command; each runs once as written and
// then once more for every n up to its number of heap requests, with the n-th
// request failing. Every run must come to its end through Exit without a crash,
// keep the drawing's invariants at every wait, release every block, and never
// change the drawing without the out-of-memory box: as long as the script can
// still be followed, a run that showed no such box has, line for line, the
// drawing the run without a failure had.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "reliability/program_run.h"
#include "reliability/work_dir.h"

namespace {

struct SweepCase {
    const char* name;
    const char* scenario;  // in tests/scenarios
    const char* video;
    size_t heap_limit;
    bool mouse;
    // Run first, once and without failures, where the scenario's runs start;
    // the files it saves are there for every run. Null: an empty directory.
    const char* setup;
};

// A drawing saved on VGA, for the scenario that loads it on other screens.
const char* const kSaveVgaDrawing =
    "choose Create\nchoose Line\nclick 100 50\nclick 300 150\nclick right\n"
    "choose Polygon\nchoose Closed\nclick 400 60\nclick 500 60\nclick 450 140\nclick right\n"
    "choose Done\nchoose File\nchoose Save\ntype VGA\nkey Enter\nchoose Done\n"
    "choose Exit\nchoose Exit NOW\n";

const SweepCase kCases[] = {
    {"ReliabilityTour", "reliability_tour.replay", "vga", 0, true, nullptr},
    {"ReliabilityTourEga", "reliability_tour.replay", "ega", 0, true, nullptr},
    {"CreateFigures", "create_figures.replay", "vga", 0, true, nullptr},
    {"CreateFiguresCga", "create_figures.replay", "cga", 0, true, nullptr},
    {"CreateCancels", "create_cancels.replay", "vga", 0, true, nullptr},
    {"CreateMemoryObjects", "create_memory_objects.replay", "vga", 300, true, nullptr},
    {"CreateMemoryGrowth", "create_memory_growth.replay", "vga", 20, true, nullptr},
    {"EraseUnerase", "erase_unerase.replay", "vga", 0, true, nullptr},
    {"FilesSaveLoad", "files_save_load.replay", "vga", 0, true, nullptr},
    {"FilesRescaleCga", "files_rescale.replay", "cga", 0, true, kSaveVgaDrawing},
    {"FramePopups", "frame_popups.replay", "vga", 0, true, nullptr},
    {"FrameExit", "frame_exit.replay", "vga", 0, true, nullptr},
    {"MiscMenu", "misc_menu.replay", "vga", 0, true, nullptr},
    {"MiscMenuCga", "misc_menu.replay", "cga", 0, true, nullptr},
    {"ObjectsHistory", "objects_history.replay", "vga", 0, true, nullptr},
    {"ObjectsPlace", "objects_place.replay", "vga", 0, true, nullptr},
    {"ObjectsSpin", "objects_spin.replay", "vga", 0, true, nullptr},
    {"NoMouse", "reliability_no_mouse.replay", "vga", 0, false, nullptr},
};

// gtest names a case by this in its messages.
void PrintTo(const SweepCase& c, std::ostream* out) {
    *out << c.scenario << " on " << c.video;
}

std::string ReadScenario(const std::string& name) {
    std::ifstream in(std::string(KORVEL_SOURCE_DIR) + "/tests/scenarios/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole script: scenarios played with a mouse start at the menu bar.
std::string ScriptOf(const SweepCase& c) {
    std::string script;
    if (c.mouse)
        for (const std::string& line : StartLines(c.video)) script += line + "\n";
    return script + ReadScenario(c.scenario);
}

ProgramRunOptions OptionsOf(const SweepCase& c, uint64_t fail_nth) {
    ProgramRunOptions options;
    options.video = c.video;
    options.mouse = c.mouse;
    options.heap_limit = c.heap_limit;
    options.fail_nth = fail_nth;
    options.wind_down = c.mouse;
    options.record_content = true;
    return options;
}

// One run in a fresh copy of the prepared directory.
ProgramRunResult RunIn(const std::filesystem::path& prepared, const SweepCase& c,
                       uint64_t fail_nth) {
    WorkDirectory dir;
    std::filesystem::copy(prepared, dir.path(), std::filesystem::copy_options::recursive);
    return RunProgramApart(OptionsOf(c, fail_nth), FollowScript(ScriptOf(c)));
}

// Where a run's drawing first differs from the drawing of the run without
// failures, while both still follow the script; -1 when it never does.
long FirstDifference(const ProgramRunResult& run, const ProgramRunResult& clean) {
    const size_t lines =
        std::min({run.person_lines, clean.person_lines, run.content.size(), clean.content.size()});
    for (size_t i = 0; i < lines; ++i)
        if (run.content[i] != clean.content[i]) return static_cast<long>(i);
    return -1;
}

bool Reported(const ProgramRunResult& run, const std::string& status_text) {
    for (const std::string& entry : run.trace)
        if (entry.size() >= status_text.size() &&
            entry.compare(entry.size() - status_text.size(), status_text.size(), status_text) ==
                0 &&
            entry.rfind("status ", 0) == 0)
            return true;
    return false;
}

// What is wrong with one run, empty when nothing is.
std::string Problems(const SweepCase& c, const ProgramRunResult& run,
                     const ProgramRunResult& clean) {
    std::string problems = run.Summary();
    if (run.ended && run.exit_code != 0) {
        // Only the keyboard pointer's cursor may end the program, and only so.
        const bool cursor_refused =
            !c.mouse && run.exit_code == 1 &&
            run.console.find("Not enough memory for program.") != std::string::npos;
        if (!cursor_refused) problems += "exit code " + std::to_string(run.exit_code) + "\n";
    }
    const long differs = FirstDifference(run, clean);
    if (differs >= 0 && !run.out_of_memory_box)
        problems += "the drawing changed without the out-of-memory box, before line " +
                    std::to_string(differs + 1) + "\n";
    return problems;
}

std::string Numbered(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += "  " + std::to_string(i + 1) + ": " + lines[i] + "\n";
    return text;
}

class AllocationSweep : public testing::TestWithParam<SweepCase> {};

TEST_P(AllocationSweep, EveryHeapRequestFailingInTurn) {
    const SweepCase& c = GetParam();
    WorkDirectory prepared;
    if (c.setup != nullptr) {
        ProgramRunOptions options;
        const ProgramRunResult setup =
            RunProgramApart(options, FollowScript([&] {
                                std::string script;
                                for (const std::string& line : StartLines("vga"))
                                    script += line + "\n";
                                return script + c.setup;
                            }()));
        ASSERT_TRUE(setup.Sound() && !setup.desynchronised) << setup.Summary();
    }

    const ProgramRunResult clean = RunIn(prepared.path(), c, 0);
    ASSERT_TRUE(clean.Sound()) << clean.Summary() << Numbered(clean.script);
    ASSERT_FALSE(clean.desynchronised) << "the scenario cannot be followed:\n"
                                       << Numbered(clean.script);
    ASSERT_GT(clean.heap_requests, 0u);

    int box = 0, menus = 0, desynchronised = 0, failed = 0;
    for (uint64_t n = 1; n <= clean.heap_requests; ++n) {
        const ProgramRunResult run = RunIn(prepared.path(), c, n);
        box += run.out_of_memory_box;
        menus += Reported(run, "Out of MEMORY for screen menus!");
        desynchronised += run.desynchronised;
        const std::string problems = Problems(c, run, clean);
        if (problems.empty()) continue;
        // The first few in full; the count says how many more.
        if (++failed <= 3) {
            ADD_FAILURE() << c.scenario << " on " << c.video << ", heap request " << n << " of "
                          << clean.heap_requests << " failing:\n"
                          << problems << "script delivered:\n"
                          << Numbered(run.script);
        }
    }
    EXPECT_EQ(failed, 0) << "runs with problems";
    std::cout << "[ sweep    ] " << c.scenario << " on " << c.video << ": " << clean.heap_requests
              << " heap requests failed in turn; out-of-memory box " << box
              << ", \"Out of MEMORY for screen menus!\" " << menus << ", script left "
              << desynchronised << "\n";
    RecordProperty("heap_requests", static_cast<int>(clean.heap_requests));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, AllocationSweep, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SweepCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
