// SPDX-License-Identifier: GPL-2.0-or-later
// A journal cut anywhere -- as a crash, a power loss or a full disk may leave
// it -- plays every whole line before the cut and nothing after it: the
// drawing it gives back is the one the session had when it took the last
// input the cut kept.
#include <gtest/gtest.h>

#include <string>

#include "files/test_dir.h"
#include "support/journal_session.h"

namespace {

// A session that draws, transforms, saves and loads.
constexpr const char* kSession = R"(key Enter
key v
key Enter
choose Go For It Dude
choose Create
choose Line
click 100 100
click 300 200
click right
choose Circle
choose │  5 │72         │
click 400 300
move 480 301
click
click 400 300
click right
choose Done
choose Objects
choose Move
click 400 300
click 420 260
click right
choose Done
choose File
choose Save
choose [enter new name]
type keep
key Enter
choose Load
choose Merge
choose PLAN.CAD
choose Done
move 5 5
)";

std::string Fixture(const char* name) {
    return TestDirectory::ReadPath(std::string(KORVEL_SOURCE_DIR) + "/tests/web/fixtures/" + name);
}

TEST(JournalCut, EveryCutPlaysTheWholeTurnsBeforeItAndNothingAfter) {
    const std::string plan = Fixture("SHAPES.CAD");
    ASSERT_FALSE(plan.empty());
    JournalRecording recording;
    {
        TestDirectory live;
        live.Write("PLAN.CAD", plan);
        recording = RecordSession(kSession);
        ASSERT_TRUE(recording.stopped) << "the script should end with the program waiting";
    }
    ASSERT_FALSE(recording.drawing.empty());
    ASSERT_GT(recording.turns.size(), 20u);
    // A journal is one once it says which program wrote it.
    const size_t usable =
        recording.journal.find('\n', recording.journal.find("\nprogram ") + 1) + 1;

    // Replays see the folder as it was before the session; the journal holds
    // whatever the session read, and what a cut leaves out comes from here.
    TestDirectory replays;
    replays.Write("PLAN.CAD", plan);
    const std::string& journal = recording.journal;
    size_t whole_turns = 0;
    for (size_t cut = 0; cut <= journal.size(); ++cut) {
        while (whole_turns < recording.turns.size() && recording.turns[whole_turns].end <= cut)
            ++whole_turns;
        const InProcessReplay replay = ReplayInProcess(journal.substr(0, cut));
        if (cut < usable) {
            EXPECT_EQ(replay.result.outcome, JournalReplayResult::kUnusable) << "cut at " << cut;
            continue;
        }
        const std::string& expected = whole_turns < recording.turns.size()
                                          ? recording.turns[whole_turns].drawing
                                          : recording.drawing;
        ASSERT_EQ(replay.drawing, expected)
            << "cut at byte " << cut << " of " << journal.size() << ", after " << whole_turns
            << " whole turns: " << replay.result.reason;
        EXPECT_EQ(replay.result.outcome, expected.empty() ? JournalReplayResult::kNothingToSave
                                                          : JournalReplayResult::kRecovered)
            << "cut at " << cut;
    }
    EXPECT_EQ(replays.Names(), (std::vector<std::string>{"PLAN.CAD"}))
        << "a replay wrote into the folder";
}

}  // namespace
