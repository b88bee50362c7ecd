// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-replay --journal: a journal played on its own (for a bug report) or
// followed by a script, with korvel-replay's exit statuses.
#include <gtest/gtest.h>

#include <string>

#include "files/test_dir.h"
#include "support/journal_session.h"
#include "support/png_image.h"
#include "support/replay_runner.h"

namespace {

constexpr const char* kSession = R"(key Enter
key v
key Enter
choose Go For It Dude
choose Create
choose Line
click 100 100
click 300 200
click right
choose Done
choose File
choose Load
choose Merge
choose PLAN.CAD
choose Done
move 5 5
)";

// The folder holds no drawing now, so Save asks for a name at once.
constexpr const char* kSaveAsAfter = R"(choose File
choose Save
type after
key Enter
)";

// The drawing is read from the source tree, so the recording and the plain-script run both get the
// same bytes.
std::string Shapes() {
    return TestDirectory::ReadPath(std::string(KORVEL_SOURCE_DIR) +
                                   "/tests/web/fixtures/SHAPES.CAD");
}

class ReplayTool : public testing::Test {
  protected:
    // live serves only the recording. The runs below get PLAN.CAD only through the journal or
    // through their own files list.
    void SetUp() override {
        TestDirectory live;
        live.Write("PLAN.CAD", Shapes());
        recording_ = RecordSession(kSession);
        // The comparison with AFTER.CAD later needs a drawing from the recording to compare
        // against.
        ASSERT_FALSE(recording_.drawing.empty());
    }

    JournalRecording recording_;
};

TEST_F(ReplayTool, AJournalThenAScriptCarryOnFromWhereTheSessionWas) {
    // The folder no longer holds the drawing the session loaded: the journal does.
    ReplayRunner runner;
    // Status 2 is expected, as for the plain script in the next test. AFTER.CAD must equal the
    // recording's drawing byte for byte even though the run's folder was given only the journal.
    const ReplayResult run = runner.Run(
        kSaveAsAfter,
        {.args = {"--journal", "S.journal"}, .files = {{"S.journal", recording_.journal}}});
    EXPECT_EQ(run.exit_code, 2) << run.err;
    EXPECT_EQ(TestDirectory::ReadPath(run.directory + "/AFTER.CAD"), recording_.drawing);
}

TEST_F(ReplayTool, AJournalAloneEndsAsAScriptThatRanOutAndShowsTheSameScreen) {
    ReplayRunner runner;
    const ReplayResult script =
        runner.Run(kSession, {.screenshot = true, .files = {{"PLAN.CAD", Shapes()}}});
    ASSERT_EQ(script.exit_code, 2) << script.err;
    // With an empty script the journal alone drives the session. Its output and final screenshot
    // must match the plain script run, which had PLAN.CAD as a real file.
    const ReplayResult journal = runner.Run("", {.args = {"--journal", "S.journal"},
                                                 .screenshot = true,
                                                 .files = {{"S.journal", recording_.journal}}});
    EXPECT_EQ(journal.exit_code, 2);
    EXPECT_EQ(journal.err,
              "korvel-replay: S.journal: the journal ended while the program waits for input\n");
    RgbImage want, got;
    ASSERT_TRUE(ReadPng(script.screenshot, &want));
    ASSERT_TRUE(ReadPng(journal.screenshot, &got));
    EXPECT_EQ(got.rgb, want.rgb);
    EXPECT_EQ(journal.out, script.out);
}

// Each broken journal must end with status 1 and an error output that begins with the expected
// message.
TEST_F(ReplayTool, AnUnusableJournalIsStatusOneWithItsLine) {
    const std::string& text = recording_.journal;
    const size_t read_at = text.find(" read PLAN.CAD ");
    ASSERT_NE(read_at, std::string::npos);
    struct Case {
        std::string journal;
        std::string message;
    } cases[] = {
        {text + "@99999999 jump\n",
         "S.journal: line " + std::to_string(std::count(text.begin(), text.end(), '\n') + 1) +
             ": unknown record \"jump\"\n"},
        {"KORVEL journal 1\nprogram 0.1\n",
         "S.journal: written by KORVEL 0.1; this is " KORVEL_VERSION "\n"},
        {text.substr(0, read_at) + " read PLAIN.CAD" + text.substr(read_at + 14),
         "korvel-replay: S.journal: line "},
        {"", "S.journal: line 1: not a KORVEL journal\n"},
    };
    ReplayRunner runner;
    for (const Case& c : cases) {
        const ReplayResult run = runner.Run(
            "", {.args = {"--journal", "S.journal"}, .files = {{"S.journal", c.journal}}});
        EXPECT_EQ(run.exit_code, 1) << c.message;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    }
}

TEST(ReplayToolUsage, AJournalBringsItsOwnDisplayAndMouse) {
    ReplayRunner runner;
    for (const auto& args : {std::vector<std::string>{"--journal", "S.journal", "--video", "ega"},
                             std::vector<std::string>{"--journal", "S.journal", "--no-mouse"}}) {
        const ReplayResult run = runner.Run("", {.args = args});
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find("a journal says itself which display and mouse its session had"),
                  std::string::npos)
            << run.err;
    }
}

}  // namespace
