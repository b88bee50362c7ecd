// SPDX-License-Identifier: GPL-2.0-or-later
// The Erase scenario of tests/scenarios through korvel-replay.
#include "files/replay_scenario.h"
#include "support/cad_bytes.h"

namespace {

TEST(EraseScenario, EraseUneraseCleanupAndPicks) {
    const ReplayResult run = RunReplay(ScenarioScript("V", "erase_unerase.replay"));
    ASSERT_EQ(run.exit_code, 0) << run.err;

    // The cancelled questions kept both lines, the moved one with its history.
    const std::string kept = TestDirectory::ReadPath(run.directory + "/KEPT.CAD");
    ASSERT_EQ(kept.size(), 6u + 2 * 106u + 106u);
    EXPECT_EQ(HeaderOf(kept).count, 2);
    EXPECT_EQ(RecordHeadAt(kept, 6).undo_follows, 1);
    // Unerased after Erase ALL: the same two objects, history included; the
    // moved line is marked as made again.
    const std::string back = TestDirectory::ReadPath(run.directory + "/BACK.CAD");
    ASSERT_EQ(back.size(), kept.size());
    EXPECT_EQ(RecordHeadAt(back, 6).fields.Operation, OP_CREATE);
    EXPECT_EQ(RecordHeadAt(back, 6).undo_follows, 1);
    EXPECT_EQ(back.substr(6 + 4), kept.substr(6 + 4)) << "points and history as before";

    Picture erased;
    ASSERT_TRUE(ReadPicture(run.directory + "/erased.png", &erased));
    EXPECT_EQ(erased.CountNot(kBlack, 4, 18, 635, 451), 0) << "an empty work area";
}

}  // namespace
