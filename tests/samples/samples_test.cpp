// SPDX-License-Identifier: GPL-2.0-or-later
// The sample drawings: each is what its script makes, and ZORBAX.CAD moves
// under Objects, Animate as the title page promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "files/test_dir.h"
#include "support/png_image.h"
#include "support/replay_runner.h"

namespace {

// Samples are read from the source tree, so KORVEL_SOURCE_DIR must expand to that tree's root as a
// string.
std::string SamplePath(const std::string& name) {
    return std::string(KORVEL_SOURCE_DIR) + "/samples/" + name;
}

class SampleScript : public testing::TestWithParam<const char*> {};

// A sample is committed together with the script that made it; running the
// script again must give the committed file, byte for byte.
TEST_P(SampleScript, MakesTheCommittedDrawing) {
    const std::string script = GetParam();
    // The drawing shares the script's base name in upper case: "zorbax.replay" gives "ZORBAX" and
    // then "ZORBAX.CAD".
    std::string drawing = script.substr(0, script.find('.'));
    std::transform(drawing.begin(), drawing.end(), drawing.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    drawing += ".CAD";
    const ReplayResult run = RunReplay(TestDirectory::ReadPath(SamplePath(script)));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string made = TestDirectory::ReadPath(run.directory + "/" + drawing);
    // An empty read is taken to mean the script never saved a drawing of that name.
    ASSERT_FALSE(made.empty()) << drawing << " was not saved";
    // The files are compared with == inside EXPECT_TRUE, so a mismatch reports only the names and
    // not two binary dumps.
    EXPECT_TRUE(made == TestDirectory::ReadPath(SamplePath(drawing)))
        << drawing << " differs from what " << script << " makes now";
}

// The name generator drops the extension ("goblet.replay" becomes "goblet") because test names
// must be plain identifiers.
INSTANTIATE_TEST_SUITE_P(Samples, SampleScript,
                         testing::Values("zorbax.replay", "goblet.replay", "bracket.replay"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

TEST(Zorbax, AnimateShowsTheSceneMoving) {
    // This script passes the title page, loads the sample, and starts Objects, Animate.
    std::string script =
        "key Enter\nkey v\nkey Enter\nchoose Go For It Dude\n"
        "choose File\nchoose Load\nchoose ZORBAX.CAD\nchoose Done\n"
        "choose Objects\nchoose Animate\n";
    constexpr int kShots = 6;
    for (int i = 0; i < kShots; ++i) script += "screenshot frame" + std::to_string(i) + ".png\n";
    // The click stops the animation, which the status line asks for, before the session leaves
    // through Exit.
    script += "click 600 420\nchoose Done\nchoose Exit\nchoose Exit NOW\n";
    const ReplayResult run = RunReplay(
        script, {.files = {{"ZORBAX.CAD", TestDirectory::ReadPath(SamplePath("ZORBAX.CAD"))}}});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    ASSERT_TRUE(run.HasTrace("status 1 Click button to stop animation"));
    // The set keeps only distinct pixel buffers, so identical frames count once; two or more
    // entries mean the screen changed between shots.
    std::set<std::vector<uint8_t>> pictures;
    for (int i = 0; i < kShots; ++i) {
        RgbImage frame;
        ASSERT_TRUE(ReadPng(run.directory + "/frame" + std::to_string(i) + ".png", &frame));
        pictures.insert(frame.rgb);
    }
    EXPECT_GE(pictures.size(), 2u) << "the objects flip between their versions";
}

}  // namespace
