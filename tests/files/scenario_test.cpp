// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing file scenarios of tests/scenarios, run through korvel-replay: the
// whole program draws, saves and loads, and the files it leaves are checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "files/test_dir.h"
#include "support/cad_bytes.h"
#include "support/replay_runner.h"

namespace {

// The keys that take the program from its title page to the menu bar: Enter, the mode key (V, E or
// C), Enter for the greeting, then the greeting's button.
std::string Start(const char* mode_key) {
    return std::string("key Enter\nkey ") + mode_key + "\nkey Enter\nchoose Go For It Dude\n";
}

// Puts the start in front of a scenario read from tests/scenarios; a scenario that cannot be read
// gives an empty body, and the expectation reports its name.
std::string Scenario(const char* mode_key, const std::string& name) {
    const std::string body =
        TestDirectory::ReadPath(std::string(KORVEL_SOURCE_DIR) + "/tests/scenarios/" + name);
    EXPECT_FALSE(body.empty()) << name;
    return Start(mode_key) + body;
}

// The bytes of a file the replay left in its run directory; a file it never wrote reads as an
// empty string.
std::string Saved(const ReplayResult& run, const std::string& name) {
    return TestDirectory::ReadPath(run.directory + "/" + name);
}

// The drawing file's worked example: a line from (100, 50) to (200, 150).
const unsigned char kWorkedExample[] = {
    0x7F, 0x02, 0xDF, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x64, 0x00,
    0x32, 0x00, 0xC8, 0x00, 0x96, 0x00, 0x00, 0x00, 0x16, 0x43, 0x00, 0x00, 0xC8, 0x42, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00,
    0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x48, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,
    0x00, 0x00, 0x48, 0x43, 0x00, 0x00, 0x16, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F};
// Built with an explicit length because the table holds zero bytes, which a string built from the
// bare pointer would stop at.
const std::string kWorkedExampleBytes(reinterpret_cast<const char*>(kWorkedExample),
                                      sizeof kWorkedExample);

TEST(FileScenario, SaveAndLoadThroughTheProgram) {
    // The scenario runs in VGA and writes LINE.CAD, MOVED.CAD, ERASED.CAD and AGAIN.CAD into the
    // run directory.
    const ReplayResult run = RunReplay(Scenario("V", "files_save_load.replay"));
    ASSERT_EQ(run.exit_code, 0) << run.err;

    EXPECT_EQ(Saved(run, "LINE.CAD"), kWorkedExampleBytes) << "the worked example, byte for byte";

    const std::string moved = Saved(run, "MOVED.CAD");
    // A 6-byte header and two 106-byte records; the worked example's 112 bytes are the header and
    // one such record, and the header still counts one object.
    ASSERT_EQ(moved.size(), 6u + 106u + 106u);
    EXPECT_EQ(HeaderOf(moved).count, 1);
    EXPECT_EQ(RecordHeadAt(moved, 6).fields.Operation, OP_TRANSLATE);
    EXPECT_EQ(RecordHeadAt(moved, 6).undo_follows, 1);
    // The record that follows the moved one matches the worked example from its own offset 74,
    // which is file offset 80 (6 + 74) in the example, so it keeps the bytes the line had before
    // the move.
    EXPECT_EQ(moved.substr(112 + 74), kWorkedExampleBytes.substr(80));

    EXPECT_EQ(Saved(run, "ERASED.CAD"), moved) << "the erased line is not written";
    EXPECT_EQ(Saved(run, "AGAIN.CAD"), kWorkedExampleBytes) << "loaded over the drawing";
}

struct RescaleRun {
    const char* name;
    const char* video;
    const char* mode_key;
    int16_t maxy;
    float scaley;
};

class FileRescaleScenario : public testing::TestWithParam<RescaleRun> {};

// Each run loads the VGA drawing on a smaller screen and saves it as FITTED.CAD.
TEST_P(FileRescaleScenario, VgaDrawingFitsThisScreen) {
    const RescaleRun& c = GetParam();
    // Besides the scenario, the run gets a video option and starts with VGA.CAD in its directory
    // holding the worked example.
    const ReplayResult run =
        RunReplay(Scenario(c.mode_key, "files_rescale.replay"),
                  {.args = {"--video", c.video}, .files = {{"VGA.CAD", kWorkedExampleBytes}}});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string fitted = Saved(run, "FITTED.CAD");
    ASSERT_EQ(fitted.size(), 112u);
    // Only y is rescaled, so maxx keeps the VGA width.
    EXPECT_EQ(HeaderOf(fitted).maxx, 639);
    EXPECT_EQ(HeaderOf(fitted).maxy, c.maxy);
    // For CGA, 199 / 479 = 0.41544884, so the line's y values 50 and 150 become about 20.77 and
    // 62.32; for EGA, 349 / 479 = 0.72860128 gives about 36.43 and 109.29.
    const float scaley = static_cast<float>(c.maxy) / 479.0f;
    EXPECT_FLOAT_EQ(scaley, c.scaley);
    const float y0 = 50.0f * scaley;
    const float y1 = 150.0f * scaley;
    // Exact float equality: the saved point must hold the same single-precision product as this
    // one.
    EXPECT_EQ(PointAt(fitted, 80).y, y0);
    EXPECT_EQ(PointAt(fitted, 96).y, y1);
    EXPECT_EQ(PointAt(fitted, 80).x, 100.0f);  // x unchanged
    // Bounds and centre computed anew from the fitted points.
    const OBJECT_TYPE& line = RecordHeadAt(fitted, 6).fields;
    // The bounds take the truncated value, so on CGA sMin.y is 20 and sMax.y is 62.
    EXPECT_EQ(line.sMin.y, static_cast<int16_t>(y0));
    EXPECT_EQ(line.sMax.y, static_cast<int16_t>(y1));
    // The centre lies halfway along y, about 41.55 on CGA.
    EXPECT_FLOAT_EQ(line.vCenter.y, (y1 - y0) / 2.0f + y0);
}

INSTANTIATE_TEST_SUITE_P(Screens, FileRescaleScenario,
                         testing::Values(RescaleRun{"Cga", "cga", "C", 199, 0.41544884f},
                                         RescaleRun{"Ega", "ega", "E", 349, 0.72860128f}),
                         [](const testing::TestParamInfo<RescaleRun>& info) {
                             // The test names end in Cga and Ega, which come from the name field.
                             return info.param.name;
                         });

}  // namespace
