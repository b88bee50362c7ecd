// SPDX-License-Identifier: GPL-2.0-or-later
// Playing a session again from its journal: it sees the files as they were
// then, writes none, and says plainly when it cannot be played.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/test_dir.h"
#include "platform/pc.h"
#include "support/journal_session.h"

namespace {

// Title page, VGA, greeting: the scripts that follow begin at the menu bar.
constexpr const char* kStart = "key Enter\nkey v\nkey Enter\nchoose Go For It Dude\n";

// Loads PLAN.CAD, adds a line, saves the whole as BOTH.CAD.
constexpr const char* kLoadDrawSave = R"(choose File
choose Load
choose PLAN.CAD
choose Done
choose Create
choose Line
click 100 400
click 500 420
click right
choose Done
choose File
choose Save
choose [enter new name]
type both
key Enter
choose Done
move 5 5
)";

// The fixture drawings come from the source tree; either one reads as empty if missing.
std::string Shapes() {
    return TestDirectory::ReadPath(std::string(KORVEL_SOURCE_DIR) +
                                   "/tests/web/fixtures/SHAPES.CAD");
}

std::string Lines() {
    return TestDirectory::ReadPath(std::string(KORVEL_SOURCE_DIR) +
                                   "/tests/web/fixtures/LINES.CAD");
}

// The replay must rebuild the saved drawing even though the folder's files have changed since,
// which shows that the files it reads come from the journal.
TEST(JournalReplay, SeesTheFilesAsTheSessionSawThemAndWritesNone) {
    JournalRecording recording;
    std::string saved;
    {
        TestDirectory live;
        live.Write("PLAN.CAD", Shapes());
        recording = RecordSession(std::string(kStart) + kLoadDrawSave);
        // BOTH.CAD is read before the scope ends and removes the live folder.
        saved = live.Read("BOTH.CAD");
    }
    ASSERT_FALSE(saved.empty());
    // recording.drawing is what the session would save at its end, and it must match what it did
    // save.
    ASSERT_EQ(recording.drawing, saved);

    // Since then PLAN.CAD has become another drawing and BOTH.CAD is gone.
    TestDirectory later;
    later.Write("PLAN.CAD", Lines());
    later.Write("OTHER.CAD", Shapes());
    // The replay runs in the later folder, where PLAN.CAD now holds the other drawing.
    const InProcessReplay replay = ReplayInProcess(recording.journal);
    EXPECT_EQ(replay.result.outcome, JournalReplayResult::kRecovered) << replay.result.reason;
    EXPECT_EQ(replay.drawing, saved);
    // BOTH.CAD is not written again and PLAN.CAD is left as it is.
    EXPECT_EQ(later.Names(), (std::vector<std::string>{"OTHER.CAD", "PLAN.CAD"}));
    EXPECT_EQ(later.Read("PLAN.CAD"), Lines());
}

TEST(JournalReplay, ASessionThatWentAnotherWayIsRefusedWithTheLine) {
    JournalRecording recording;
    {
        TestDirectory live;
        live.Write("PLAN.CAD", Shapes());
        recording = RecordSession(std::string(kStart) + kLoadDrawSave);
    }
    TestDirectory later;
    const std::string& journal = recording.journal;
    // Each case below damages the journal's read of PLAN.CAD or its header.
    const size_t read_at = journal.find(" read PLAN.CAD ");
    ASSERT_NE(read_at, std::string::npos);
    // When no newline precedes the read, rfind gives npos, and npos + 1 wraps to 0, the journal's
    // start.
    const size_t line_start = journal.rfind('\n', read_at) + 1;
    const size_t line_end = journal.find('\n', read_at) + 1;
    // The 1-based line number is the number of newlines before the line plus one; the refusal
    // reason must quote it.
    const int line_number =
        1 + static_cast<int>(std::count(journal.begin(), journal.begin() + line_start, '\n'));
    struct Case {
        const char* what;
        std::string journal;
        std::string reason;
    } cases[] = {
        {"the file read under another name",
         journal.substr(0, read_at) + " read PLANS.CAD" +
             journal.substr(read_at + std::string(" read PLAN.CAD").size()),
         "line " + std::to_string(line_number) + ": the session went another way"},
        {"a file answer missing while inputs follow",
         journal.substr(0, line_start) + journal.substr(line_end), "the session went another way"},
        {"another version",
         "KORVEL journal 1\nprogram 0.9.1\n" + journal.substr(journal.find("video")),
         "it was written by KORVEL 0.9.1"},
    };
    // Cases: the read renamed to PLANS.CAD, the whole read line removed, and the header rewritten
    // to name 0.9.1 while keeping everything from "video" on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InProcessReplay replay = ReplayInProcess(c.journal);
        EXPECT_EQ(replay.result.outcome, JournalReplayResult::kUnusable);
        EXPECT_NE(replay.result.reason.find(c.reason), std::string::npos) << replay.result.reason;
        // A refused journal gives back no drawing.
        EXPECT_TRUE(replay.drawing.empty());
    }
    // The later folder is still empty: refused replays write nothing.
    EXPECT_TRUE(later.Names().empty());
}

// Each script ends with nothing to save or with the program ending; either way the replay produces
// no drawing.
TEST(JournalReplay, SessionsWithNothingToSaveOrThatEndedSaveNothing) {
    TestDirectory dir;
    struct Case {
        const char* what;
        std::string script;
        JournalReplayResult::Outcome outcome;
    } cases[] = {
        {"the title page only", "key Enter\n", JournalReplayResult::kNothingToSave},
        {"a line drawn and erased",
         std::string(kStart) +
             "choose Create\nchoose Line\nclick 10 100\nclick 50 100\nclick right\nchoose Done\n"
             "choose Erase\nchoose Erase ALL\nchoose [ YES! ]\nmove 5 5\n",
         JournalReplayResult::kNothingToSave},
        {"a line, then Exit",
         std::string(kStart) +
             "choose Create\nchoose Line\nclick 10 100\nclick 50 100\nclick right\nchoose Done\n"
             "choose Exit\nchoose Exit NOW\n",
         JournalReplayResult::kProgramEnded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JournalRecording recording = RecordSession(c.script);
        const InProcessReplay replay = ReplayInProcess(recording.journal);
        EXPECT_EQ(replay.result.outcome, c.outcome) << replay.result.reason;
        EXPECT_TRUE(replay.drawing.empty());
    }
    // Inputs after the program's end cannot have been given to it.
    const JournalRecording ended = RecordSession(cases[2].script);
    const InProcessReplay replay = ReplayInProcess(ended.journal + "@999999 key a\n");
    EXPECT_EQ(replay.result.outcome, JournalReplayResult::kUnusable);
    // The reason must say that the journal goes on past the program's end.
    EXPECT_NE(replay.result.reason.find("ended before the journal did"), std::string::npos);
}

TEST(JournalReplay, AnotherDisplayAndTheKeyboardPointerPlayAgain) {
    // Without a mouse driver the program shows its box and ends: the
    // keyboard's pointer steps there (Plus, the cursor keys) and presses (Ins).
    std::string keyboard = "key Enter\nkey V\nkey Enter\n";
    // Plus six times, Right six times, Down eight times, then Ins to press the box's button.
    for (int i = 0; i < 6; ++i) keyboard += "key Plus\n";
    for (int i = 0; i < 6; ++i) keyboard += "key Right\n";
    for (int i = 0; i < 8; ++i) keyboard += "key Down\n";
    keyboard += "key Ins\n";
    struct Case {
        const char* video;
        bool mouse;
        std::string script;
        JournalReplayResult::Outcome outcome;
    } cases[] = {
        {"vga", false, keyboard, JournalReplayResult::kProgramEnded},
        {"cga", true,
         "key Enter\nkey c\nkey Enter\nchoose Go For It Dude\nchoose Create\nchoose Box\n"
         "click 100 100\nmove 150 140\nclick\nclick 300 100\nclick right\nmove 5 5\n",
         JournalReplayResult::kRecovered},
    };
    TestDirectory dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video);
        // The recording uses the given display and mouse setting, and the replay must take the
        // same ones from the journal to give the same drawing.
        const JournalRecording recording = RecordSession(c.script, c.video, c.mouse);
        // stopped is true when the program was still waiting once the script ran out, so it is
        // false only for the case that ended.
        EXPECT_EQ(recording.stopped, c.outcome != JournalReplayResult::kProgramEnded);
        const InProcessReplay replay = ReplayInProcess(recording.journal);
        EXPECT_EQ(replay.result.outcome, c.outcome) << replay.result.reason;
        EXPECT_EQ(replay.drawing, recording.drawing);
    }
}

TEST(JournalReplay, TheTitlePageShowsTheNoticeBelowItsText) {
    // Returns the console text and cursor position seen at the title page with the given notice
    // lines.
    auto title_page = [](const std::vector<std::string>& notice) {
        std::pair<std::string, std::pair<int, int>> seen;
        AtTheTitlePage(notice, [&seen](const VirtualPC& pc) {
            EXPECT_TRUE(pc.console_notice.empty()) << "shown once";
            seen = {PcConsoleText(pc), {pc.console.row, pc.console.col}};
        });
        return seen;
    };
    const auto plain = title_page({});
    const std::string line = "The last session ended without saving; its drawing is in X.CAD";
    // 100 letters, then a space and two non-ASCII bytes, so the line is longer than one 80-column
    // row.
    const std::string long_line = std::string(100, 'a') + " \xC3\xA9";
    const auto told = title_page({line, long_line});
    EXPECT_EQ(told.second, plain.second) << "the cursor stays where the program left it";
    std::vector<std::string> plain_rows, told_rows;
    std::istringstream plain_text(plain.first), told_text(told.first);
    for (std::string row; std::getline(plain_text, row);) plain_rows.push_back(row);
    for (std::string row; std::getline(told_text, row);) told_rows.push_back(row);
    // The console has 25 rows, and the two notice lines take the bottom three.
    ASSERT_EQ(told_rows.size(), 25u);
    // Rows 0 to 21 are as the plain title page had them, so the notice only adds to the rows
    // below.
    for (int row = 0; row < 22; ++row) EXPECT_EQ(told_rows[row], plain_rows[row]) << row;
    EXPECT_EQ(told_rows[22], line);
    // The long line wraps at 80 columns: 80 letters on row 23, and the other 20 with the rest of
    // the line on row 24.
    EXPECT_EQ(told_rows[23], std::string(80, 'a'));
    EXPECT_EQ(told_rows[24], std::string(20, 'a') + " \xC3\xA9");
}

}  // namespace
