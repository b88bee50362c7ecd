// SPDX-License-Identifier: GPL-2.0-or-later
// Long random sessions: a seeded person (random_person.h) uses the whole
// program on the headless PC with the drawing's invariants checked at every
// wait, then leaves through Exit with every block released. A failure names
// the seed and writes the session as a korvel-replay script that reproduces it.
//
// The default is a short run for CI; scripts/random-session.sh runs the long
// ones through KORVEL_RANDOM_ACTIONS (actions per session) and
// KORVEL_RANDOM_SEEDS (a list like "1,2,3" or a range like "1-20").
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "reliability/program_run.h"
#include "reliability/random_person.h"
#include "reliability/work_dir.h"
#include "support/replay_runner.h"

namespace {

constexpr size_t kCiActions = 1500;
// EGA, VGA, CGA, and VGA with a heap limit that runs out (SetupForSeed: the
// out-of-memory box shows within the CI length).
const std::vector<uint64_t> kCiSeeds = {1, 3, 14, 50};

size_t ActionsFromEnvironment() {
    const char* text = std::getenv("KORVEL_RANDOM_ACTIONS");
    if (text == nullptr || *text == '\0') return kCiActions;
    return static_cast<size_t>(std::strtoull(text, nullptr, 10));
}

// "1,2,3", "5-9" or both mixed ("1,4-6").
std::vector<uint64_t> SeedsFromEnvironment() {
    const char* text = std::getenv("KORVEL_RANDOM_SEEDS");
    if (text == nullptr || *text == '\0') return kCiSeeds;
    std::vector<uint64_t> seeds;
    std::string list = text;
    size_t at = 0;
    while (at < list.size()) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        const std::string item = list.substr(at, comma - at);
        const size_t dash = item.find('-');
        const uint64_t first = std::strtoull(item.c_str(), nullptr, 10);
        const uint64_t last =
            dash == std::string::npos ? first : std::strtoull(item.c_str() + dash + 1, nullptr, 10);
        for (uint64_t seed = first; seed <= last; ++seed) seeds.push_back(seed);
        at = comma + 1;
    }
    return seeds;
}

ProgramRunOptions OptionsFor(const RandomSessionSetup& setup) {
    ProgramRunOptions options;
    options.video = setup.video;
    options.heap_limit = setup.heap_limit;
    options.wind_down_steps = 120;
    return options;
}

std::string ReplayCommand(const RandomSessionSetup& setup, const std::string& script) {
    std::string command = "korvel-replay --video " + setup.video;
    if (setup.heap_limit != 0) command += " --heap-limit " + std::to_string(setup.heap_limit);
    return command + " " + script;
}

std::string Tail(const std::vector<std::string>& lines, size_t count) {
    std::string text;
    const size_t first = lines.size() > count ? lines.size() - count : 0;
    for (size_t i = first; i < lines.size(); ++i)
        text += "  " + std::to_string(i + 1) + ": " + lines[i] + "\n";
    return text;
}

// What kind of failure a run had, without the line and slot numbers that
// change when the script is shortened; empty for a sound run.
std::string FailureKind(const ProgramRunResult& run) {
    std::string kind;
    if (!run.faults.empty()) {
        const std::string& fault = run.faults.front();
        const size_t colon = fault.find(": ");
        kind = colon == std::string::npos ? fault : fault.substr(colon + 2);
    } else if (!run.ended) {
        kind = run.stop_reason;
    } else if (run.leaked_blocks != 0) {
        kind = "blocks not released";
    }
    std::erase_if(kind, [](char c) { return c >= '0' && c <= '9'; });
    return kind;
}

// A shorter script with the same kind of failure: ever smaller runs of lines
// are left out while the failure stays. Bounded in runs and in time, since a
// long session takes seconds a run.
std::vector<std::string> Shorten(const RandomSessionSetup& setup, const ProgramRunResult& failing,
                                 int max_runs, std::chrono::seconds max_time) {
    const auto deadline = std::chrono::steady_clock::now() + max_time;
    const std::string kind = FailureKind(failing);
    const size_t fixed = StartLines(setup.video).size();
    std::vector<std::string> lines = failing.script;
    int runs = 0;
    auto more = [&] { return runs < max_runs && std::chrono::steady_clock::now() < deadline; };
    for (size_t chunk = lines.size() / 2; chunk >= 1 && more(); chunk /= 2) {
        for (size_t at = fixed; at < lines.size() && more();) {
            std::vector<std::string> candidate(lines.begin(), lines.begin() + at);
            const size_t end = std::min(lines.size(), at + chunk);
            candidate.insert(candidate.end(), lines.begin() + end, lines.end());
            std::string text;
            for (const std::string& line : candidate) text += line + "\n";
            ProgramRunOptions options = OptionsFor(setup);
            options.wind_down = false;
            ProgramRunResult run;
            {
                WorkDirectory dir;
                run = RunProgramApart(options, FollowScript(text));
            }
            ++runs;
            // A script that merely ran out is not the failure looked for.
            if (FailureKind(run) == kind && !run.desynchronised) {
                lines = run.script;
            } else {
                at += chunk;
            }
        }
    }
    return lines;
}

int Count(const std::vector<std::string>& trace, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : trace) n += line.rfind(prefix, 0) == 0;
    return n;
}

TEST(RandomSession, SeededSessionsKeepTheDrawingSound) {
    const size_t actions = ActionsFromEnvironment();
    for (uint64_t seed : SeedsFromEnvironment()) {
        const RandomSessionSetup setup = SetupForSeed(seed, actions);
        ProgramRunResult run;
        {
            WorkDirectory dir;
            run = RunProgramApart(OptionsFor(setup), RandomPerson(setup));
        }
        std::cout << "[ session  ] seed " << seed << " (" << setup.video
                  << (setup.heap_limit ? ", heap limit " + std::to_string(setup.heap_limit) : "")
                  << "): " << run.script.size() << " lines, " << run.waits << " waits checked ("
                  << run.checks_at_rest << " between commands), up to " << run.max_objects
                  << " objects, " << Count(run.trace, "status ")
                  << " status messages, out-of-memory box "
                  << (run.out_of_memory_box ? "shown" : "not shown") << "\n";
        if (run.Sound()) continue;
        const std::string file = "random-session-" + std::to_string(seed) + ".replay";
        std::ofstream(file) << "# seed " << seed << ", " << ReplayCommand(setup, file)
                            << ", in an empty directory\n"
                            << run.ScriptText();
        const std::vector<std::string> shorter =
            Shorten(setup, run, 400, std::chrono::seconds(120));
        const std::string short_file = "random-session-" + std::to_string(seed) + "-short.replay";
        std::ofstream(short_file) << "# seed " << seed << " shortened, "
                                  << ReplayCommand(setup, short_file)
                                  << ", in an empty directory\n";
        std::ofstream(short_file, std::ios::app) << [&] {
            std::string text;
            for (const std::string& line : shorter) text += line + "\n";
            return text;
        }();
        ADD_FAILURE() << "random session, seed " << seed << ":\n"
                      << run.Summary() << "The session is written to "
                      << std::filesystem::absolute(file).string() << "; it reproduces with\n  "
                      << ReplayCommand(setup, file) << "\nrun in an empty directory. Shortened to "
                      << shorter.size() << " lines with the same kind of failure in "
                      << std::filesystem::absolute(short_file).string() << ":\n"
                      << Tail(shorter, 60);
    }
}

// The script a session hands out is the session: korvel-replay, from a fresh
// process, shows the same status messages and ends the same way.
TEST(RandomSession, ItsScriptReplaysTheSameSessionInKorvelReplay) {
    for (uint64_t seed : {7u, 11u}) {
        RandomSessionSetup setup = SetupForSeed(seed, 400);
        ProgramRunResult run;
        {
            WorkDirectory dir;
            run = RunProgramApart(OptionsFor(setup), RandomPerson(setup));
        }
        ASSERT_TRUE(run.Sound()) << run.Summary();
        ReplayOptions options;
        options.args = {"--video", setup.video};
        if (setup.heap_limit != 0) {
            options.args.push_back("--heap-limit");
            options.args.push_back(std::to_string(setup.heap_limit));
        }
        const ReplayResult replay = RunReplay(run.ScriptText(), options);
        EXPECT_EQ(replay.exit_code, run.exit_code) << replay.err;
        std::vector<std::string> statuses;
        for (const std::string& line : run.trace)
            if (line.rfind("status ", 0) == 0) statuses.push_back(line);
        std::vector<std::string> replayed;
        for (const std::string& line : replay.trace)
            if (line.rfind("status ", 0) == 0) replayed.push_back(line);
        EXPECT_EQ(replayed, statuses) << "seed " << seed;
        EXPECT_GT(statuses.size(), 50u);
    }
}

}  // namespace
