// SPDX-License-Identifier: GPL-2.0-or-later
// The Misc scenario of tests/scenarios through korvel-replay, on a VGA and on a
// CGA display.
#include "files/replay_scenario.h"

namespace {

// The Misc pop-up hangs below its menu-bar entry with its top-left corner at
// (327, 18): the normal style draws a second, inner edge and a face of lines,
// the fast style only the outer edge on a cleared box.
constexpr int kInnerEdgeX = 328;
constexpr int kFaceX = 330;
constexpr int kRowY = 24;

TEST(MiscScenario, PointCountCoordinatesOffAndFastMenusOnVga) {
    const ReplayResult run = RunReplay(ScenarioScript("V", "misc_menu.replay"));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.HasTrace("status 1 5 Points, LFT-continue RIT-done"));

    Picture before, after;
    ASSERT_TRUE(ReadPicture(run.directory + "/menu-before.png", &before));
    ASSERT_TRUE(ReadPicture(run.directory + "/menu-after.png", &after));
    EXPECT_EQ(before.At(kInnerEdgeX, kRowY), kWhite);
    EXPECT_EQ(before.At(kFaceX, kRowY), 0xAAAAAAu);
    EXPECT_EQ(after.At(kInnerEdgeX, kRowY), kBlack);
    EXPECT_EQ(after.At(kFaceX, kRowY), kBlack);
    // The coordinates display at the right of the status line is gone.
    EXPECT_EQ(after.CountNot(kBlack, 535, 467, 630, 474), 0);
}

TEST(MiscScenario, CgaMenusArePlainFromTheStart) {
    const ReplayResult run =
        RunReplay(ScenarioScript("C", "misc_menu.replay"), {.args = {"--video", "cga"}});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    Picture before;
    ASSERT_TRUE(ReadPicture(run.directory + "/menu-before.png", &before));
    EXPECT_EQ(before.At(kInnerEdgeX, kRowY), kBlack);
    EXPECT_EQ(before.At(kFaceX, kRowY), kBlack);
}

}  // namespace
