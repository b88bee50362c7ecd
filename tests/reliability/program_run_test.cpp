// SPDX-License-Identifier: GPL-2.0-or-later
// The whole-program runner the sweep and the random sessions stand on: runs in
// this process repeat exactly after the module reset, a run apart matches them,
// and what goes wrong in a run -- a text that is not shown, a broken invariant,
// a block not released, a crash -- comes back as the run's result.
#include "reliability/program_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "base/datamodel.h"
#include "platform/heap.h"
#include "reliability/work_dir.h"
#include "shell/drawing.h"

namespace {

std::string Script(const std::string& body) {
    std::string script;
    for (const std::string& line : StartLines("vga")) script += line + "\n";
    return script + body;
}

std::string Scenario(const std::string& name) {
    std::ifstream in(std::string(KORVEL_SOURCE_DIR) + "/tests/scenarios/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return Script(text.str());
}

// A person who follows the script and does something else at one line.
NextAction WithAside(const std::string& script, size_t at_line, std::function<void()> aside) {
    NextAction follow = FollowScript(script);
    auto given = std::make_shared<size_t>(0);
    return [follow, given, at_line, aside](const VirtualPC& pc) {
        if (++*given == at_line) aside();
        return follow(pc);
    };
}

const char* const kDrawAndLeave =
    "choose Create\nchoose Line\nclick 100 100\nclick 200 200\nclick right\nchoose Done\n"
    "choose Exit\nchoose Exit NOW\n";

// The Misc scenario changes the menu style and the coordinate display, state
// that outlives a run unless it is reset.
TEST(ProgramRun, RunsInProcessRepeatAndMatchARunApart) {
    WorkDirectory dir;
    const std::string script = Scenario("misc_menu.replay");
    const ProgramRunResult first = RunProgram({}, FollowScript(script));
    const ProgramRunResult second = RunProgram({}, FollowScript(script));
    const ProgramRunResult apart = RunProgramApart({}, FollowScript(script));
    ASSERT_TRUE(first.Sound()) << first.Summary();
    EXPECT_TRUE(second.Sound()) << second.Summary();
    EXPECT_TRUE(apart.Sound()) << apart.Summary();
    EXPECT_FALSE(first.desynchronised);
    EXPECT_EQ(second.trace, first.trace);
    EXPECT_EQ(apart.trace, first.trace);
    EXPECT_EQ(apart.script, first.script);
    EXPECT_GT(first.checks_at_rest, 0u);
}

TEST(ProgramRun, ATextNotShownWindsTheRunDownToExit) {
    WorkDirectory dir;
    const ProgramRunResult run = RunProgramApart(
        {}, FollowScript(Script("choose Create\nchoose Line\nclick 100 100\nchoose Circle\n")));
    EXPECT_TRUE(run.Sound()) << run.Summary();
    EXPECT_TRUE(run.desynchronised);
    EXPECT_EQ(run.person_lines, 7u);
    ASSERT_GT(run.script.size(), run.person_lines);
    EXPECT_EQ(run.script.back(), "choose Exit NOW");
}

TEST(ProgramRun, ABrokenInvariantStopsTheRunAfterItsLine) {
    WorkDirectory dir;
    // The count is spoilt as line 9 ("choose Done") is handed out; the next wait
    // finds it.
    const ProgramRunResult run = RunProgramApart(
        {}, WithAside(Script(kDrawAndLeave), 9, [] { ++shell.Si.TotalActiveObjects; }));
    EXPECT_FALSE(run.ended);
    ASSERT_EQ(run.faults.size(), 1u);
    EXPECT_EQ(run.faults[0],
              "after line 9: drawing: TotalActiveObjects is 2 but 1 objects are not erased");
    EXPECT_EQ(run.script.size(), 9u);
}

TEST(ProgramRun, ABlockTheProgramKeepsIsALeak) {
    WorkDirectory dir;
    const ProgramRunResult clean = RunProgramApart({}, FollowScript(Script(kDrawAndLeave)));
    EXPECT_TRUE(clean.Sound()) << clean.Summary();
    EXPECT_EQ(clean.leaked_blocks, 0);
    const ProgramRunResult leaky =
        RunProgramApart({}, WithAside(Script(kDrawAndLeave), 6, [] { farmalloc(16); }));
    EXPECT_TRUE(leaky.ended);
    EXPECT_EQ(leaky.leaked_blocks, 1);
    EXPECT_FALSE(leaky.Sound());
}

TEST(ProgramRun, ACrashEndsOnlyTheRunApart) {
    WorkDirectory dir;
    const ProgramRunResult run =
        RunProgramApart({}, WithAside(Script(kDrawAndLeave), 7, [] { std::raise(SIGKILL); }));
    EXPECT_FALSE(run.ended);
    EXPECT_EQ(run.stop_reason, "crashed with signal 9");
    EXPECT_EQ(run.script.size(), 6u);  // the lines delivered before it
}

TEST(ProgramRun, TheNthHeapRequestFailsAndIsCounted) {
    WorkDirectory dir;
    const ProgramRunResult clean = RunProgramApart({}, FollowScript(Script(kDrawAndLeave)));
    ASSERT_GT(clean.heap_requests, 3u);
    ProgramRunOptions options;
    options.fail_nth = clean.heap_requests;  // the last one
    const ProgramRunResult run = RunProgramApart(options, FollowScript(Script(kDrawAndLeave)));
    EXPECT_TRUE(run.Sound()) << run.Summary();
    EXPECT_EQ(run.heap_requests, clean.heap_requests);
}

}  // namespace
