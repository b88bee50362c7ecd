// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bgi.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/headless/script.h"
#include "support/headless_session.h"
#include "support/replay_runner.h"

namespace {

TEST(ScriptParser, BadLinesNameTheFileLineAndReason) {
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"jump 1 2", "unknown action \"jump\""},
        {"key Foo", "unknown key \"Foo\""},
        {"key", "unknown key"},
        {"move 10", "move needs two whole numbers"},
        {"move 10 x", "move needs two whole numbers"},
        {"click middle", "click takes"},
        {"click left 1", "click takes"},
        {"click 1 y", "X and Y must be whole numbers"},
        {"press", "press needs left or right"},
        {"release up", "release needs left or right"},
        {"wait -5", "wait needs milliseconds"},
        {"wait", "wait needs milliseconds"},
        {"type", "type needs the text"},
        {"choose", "choose needs the text"},
        {"choose 漢", "cannot show"},
        {"screenshot", "screenshot needs a file name"},
    };
    for (const Case& c : cases) {
        Script script;
        std::string error;
        EXPECT_FALSE(ParseScript("# comment\n\nkey Enter\n" + std::string(c.line) + "\n", "s.txt",
                                 &script, &error))
            << c.line;
        // rfind with position 0 equals 0 only when the error begins with the file and line.
        EXPECT_EQ(error.rfind("s.txt:4: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Key names ignore case ("esc"). Del and F1 become 0 followed by a scan code, and "key" followed
// by two spaces is the space key. Characters outside ASCII, in key and in type, become the
// one-byte codes listed below.
TEST(ScriptParser, KeysBecomeDosKeyCodes) {
    Script script;
    std::string error;
    ASSERT_TRUE(
        ParseScript("key Enter\nkey esc\nkey Del\nkey F1\nkey Plus\nkey q\nkey  \n"
                    "key é\ntype a│\n",
                    "s", &script, &error))
        << error;
    std::vector<std::vector<uint8_t>> keys;
    for (const ScriptAction& action : script.actions) keys.push_back(action.keys);
    EXPECT_EQ(keys,
              (std::vector<std::vector<uint8_t>>{
                  {13}, {27}, {0, 0x53}, {0, 0x3B}, {'+'}, {'q'}, {' '}, {0x82}, {'a'}, {0xB3}}));
}

// A leading UTF-8 byte order mark and a CR before the newline are accepted. A bare click has no
// position, and right is button 1. The choose text keeps everything after the single separating
// space, with box characters as one-byte codes. expect-status with nothing after it expects empty
// text.
TEST(ScriptParser, ClicksAndTexts) {
    Script script;
    std::string error;
    ASSERT_TRUE(
        ParseScript("\xEF\xBB\xBF"
                    "click\nclick right 3 4\r\nchoose  ║ Save ║\nexpect-status\n",
                    "s", &script, &error))
        << error;
    ASSERT_EQ(script.actions.size(), 4u);
    EXPECT_FALSE(script.actions[0].has_position);
    EXPECT_EQ(script.actions[1].button, 1);
    EXPECT_EQ(script.actions[1].x, 3);
    EXPECT_EQ(script.actions[1].y, 4);
    EXPECT_EQ(script.actions[2].text, " \xBA Save \xBA");
    EXPECT_EQ(script.actions[3].text, "");
}

// Polls the left button the way a waiting program does, until it reports a
// press; returns how many polls that took.
int PollsUntilPressed() {
    // Polls function 5 for the left button. The loop ends only on a press, or when the session
    // throws, for example PlatformStop once the script has run out.
    for (int polls = 1;; ++polls) {
        int ax = 5, bx = 0, cx = 0, dx = 0;
        int33(&ax, &bx, &cx, &dx);
        if (bx > 0) return polls;
    }
}

// An action is delivered only after the program has polled idly kWaitingPolls times. "click 40 50"
// is a move and then a press, each after its own wait, so it needs at least twice that many polls.
// A bare click presses where the pointer already is.
TEST(ScriptDelivery, ActionsWaitUntilTheProgramWaitsForInput) {
    HeadlessSession session({.script = "click 40 50\nclick\n"});
    session.StartGraphics();
    int polls = PollsUntilPressed();
    EXPECT_GE(polls, 2 * kWaitingPolls);  // the move, then the press, each after a wait
    EXPECT_EQ(session.pc().mouse.x, 40);
    EXPECT_EQ(session.pc().mouse.y, 50);
    EXPECT_GE(PollsUntilPressed(), kWaitingPolls);
    EXPECT_THROW(PollsUntilPressed(), PlatformStop);
}

// Calls to delay are not input polls, so the key stays queued, however long the delays last, until
// con_getch asks for it.
TEST(ScriptDelivery, DelaysDoNotCountAsWaiting) {
    HeadlessSession session({.script = "key x\n"});
    for (int i = 0; i < 3 * kWaitingPolls; ++i) delay(5);
    EXPECT_EQ(session.PendingActions(), 1u);
    EXPECT_EQ(con_getch(), 'x');
}

// A wait advances the virtual clock by its 250 ms before the next action is delivered.
TEST(ScriptDelivery, WaitPassesVirtualTime) {
    HeadlessSession session({.script = "wait 250\nkey x\n"});
    EXPECT_EQ(con_getch(), 'x');
    EXPECT_EQ(session.NowMs(), 250u);
}

TEST(ScriptDelivery, ExpectStatusStopsWithThreeWhenTheMessageDiffers) {
    HeadlessSession session({.script = "expect-status Point 1\nexpect-status Point 2\n"});
    PlatformReportStatus(15, "Point 1 ");
    try {
        con_getch();
        FAIL() << "the second expectation should have stopped the run";
    } catch (const PlatformStop& stop) {
        EXPECT_EQ(stop.code, 3);
        EXPECT_NE(std::string(stop.what()).find(":2: expect-status"), std::string::npos)
            << stop.what();
    }
}

class ChooseTest : public ::testing::Test {
  protected:
    // The screen is filled with colour 7 and text is drawn in colour 0, so every drawn text stands
    // out on the screen.
    void SetUp() override {
        session.StartGraphics();
        setfillstyle(SOLID_FILL, 7);
        bar(0, 0, 639, 479);
        setcolor(0);
    }
    // Runs one `choose` and returns where the pointer clicked.
    std::pair<int, int> Choose(const std::string& text) {
        // The choose line is queued and the left button is polled until the click lands; the
        // pointer position is where it clicked.
        session.Queue("choose " + text + "\n");
        PollsUntilPressed();
        return {session.pc().mouse.x, session.pc().mouse.y};
    }
    HeadlessSession session;
};

// " Save " is 48x8, so its middle is 100 + (48-1)/2 = 123 and 200 + (8-1)/2 = 203. Of the two
// equal texts the newer one, at row 200, wins. "As" is only part of "Save As", and the click goes
// to the middle of the whole 56-pixel text: 300 + 27.
TEST_F(ChooseTest, ClicksTheMiddleOfTheNewestTextThatEqualsIt) {
    outtextxy(100, 100, " Save ");  // 48 x 8 pixels
    outtextxy(100, 200, " Save ");
    outtextxy(300, 300, "Save As");
    EXPECT_EQ(Choose("Save"), std::make_pair(100 + 23, 200 + 3));
    EXPECT_EQ(Choose("As"), std::make_pair(300 + 27, 300 + 3));
}

TEST_F(ChooseTest, TextsNoLongerOnTheScreenDoNotCountAndComeBackWhenRestored) {
    outtextxy(100, 100, "Load");
    std::vector<uint8_t> saved(imagesize(100, 100, 131, 107));
    getimage(100, 100, 131, 107, saved.data());
    outtextxy(100, 300, "Load");
    setfillstyle(SOLID_FILL, 7);
    bar(90, 290, 200, 320);  // a box covers the newer one
    // The newer "Load" is covered, so the older one at row 100 is chosen, with its middle row at
    // 103.
    EXPECT_EQ(Choose("Load").second, 103);
    bar(90, 90, 200, 120);
    session.Queue("choose Load\n");
    // With both copies covered no text matches, and the run stops.
    EXPECT_THROW(PollsUntilPressed(), PlatformStop);
    putimage(100, 100, saved.data(), NOT_PUT);  // back, highlighted
    EXPECT_EQ(Choose("Load").second, 103);
}

// "Rotate" is part of two texts and equal to neither, so choose stops with code 1 and says there
// is more than one.
TEST_F(ChooseTest, ContainingTextMustBeUnique) {
    outtextxy(0, 0, "Rotate X");
    outtextxy(0, 20, "Rotate Y");
    session.Queue("choose Rotate\n");
    try {
        PollsUntilPressed();
        FAIL();
    } catch (const PlatformStop& stop) {
        EXPECT_EQ(stop.code, 1);
        EXPECT_NE(std::string(stop.what()).find("more than one"), std::string::npos);
    }
}

TEST_F(ChooseTest, BoxDrawingCharactersCountAsThemselves) {
    outtextxy(8, 40, "\xBA Go For It \xBA");
    // The ║ in the script matches the 0xBA drawn on the screen; the middle row is 40 + 3.
    EXPECT_EQ(Choose("║ Go For It ║").second, 43);
}

TEST(Replay, UnusableScriptExitsWithOneAndNamesTheLine) {
    ReplayResult result = RunReplay("key Enter\n\nclick sideways\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("script.txt:3: "), std::string::npos) << result.err;
}

// Each bad option gives status 1 and standard error "korvel-replay: reason", a newline, then the
// usage. A second file name besides the script is also refused.
TEST(Replay, BadOptionsExitWithOne) {
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--video", "hercules"}, "unknown display \"hercules\""},
        {{"--heap-limit", "lots"}, "--heap-limit needs a number of bytes"},
        {{"--heap-limit", "-5"}, "--heap-limit needs a number of bytes"},
        {{"--tempo", "fast"}, "unknown option --tempo"},
        {{"other.txt"}, "only one script can run at a time"},
    };
    for (const auto& c : cases) {
        const ReplayResult result = RunReplay("", {.args = c.args});
        EXPECT_EQ(result.exit_code, 1) << c.reason;
        EXPECT_NE(result.err.find(std::string("korvel-replay: ") + c.reason + "\nusage: "),
                  std::string::npos)
            << result.err;
    }
}

// When the script ends while the program still waits for input, the run exits with 2, and the last
// trace entry records it.
TEST(Replay, ScriptRunningOutWhileTheProgramWaitsExitsWithTwo) {
    ReplayResult result = RunReplay("key Enter\n");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find("waits for input"), std::string::npos) << result.err;
    ASSERT_FALSE(result.trace.empty());
    EXPECT_EQ(result.trace.back(), "exit 2");
}

// Checks bytes 1..3 of the PNG signature, then reads the width and height as big-endian numbers at
// offsets 16 and 20, in the first chunk. A file shorter than 24 bytes fails the read and returns
// false.
bool IsPngOfSize(const std::string& path, uint32_t width, uint32_t height) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    if (!file || std::string(reinterpret_cast<char*>(header) + 1, 3) != "PNG") return false;
    auto be32 = [&](int at) {
        return uint32_t{header[at]} << 24 | uint32_t{header[at + 1]} << 16 |
               uint32_t{header[at + 2]} << 8 | header[at + 3];
    };
    return be32(16) == width && be32(20) == height;
}

// Shots of the text screen are 640x400; an EGAHI graphics screen gives 640x350.
TEST(Replay, ScreenshotsShowTheTextScreenAndTheGraphicsScreen) {
    ReplayResult result = RunReplay("screenshot title.png\nkey Enter\n", {.screenshot = true});
    EXPECT_TRUE(IsPngOfSize(result.directory + "/title.png", 640, 400));
    EXPECT_TRUE(IsPngOfSize(result.screenshot, 640, 400));

    HeadlessSession session({.video = "ega"});
    session.StartGraphics(EGA, EGAHI);
    std::string path = result.directory + "/ega.png";
    ASSERT_TRUE(session.SaveScreenshot(path));
    EXPECT_TRUE(IsPngOfSize(path, 640, 350));
}

TEST(Replay, ScreenshotIntoAMissingDirectoryIsAnUnusableScript) {
    ReplayResult result = RunReplay("screenshot no/such/dir/x.png\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("script.txt:1: screenshot"), std::string::npos) << result.err;
}

// The whole program driven as a person would: title page, mode choice,
// greeting, the menu bar's Exit and its confirmation.
TEST(Replay, RunsTheProgramFromTitlePageToExit) {
    // Enter passes the title page, v and Enter pick the mode, and the three choose lines click
    // through the greeting, Exit and its confirmation. The run must end with status 0 and "exit 0"
    // last in the trace.
    ReplayResult result = RunReplay(
        "key Enter\nkey v\nkey Enter\nchoose Go For It Dude\nchoose Exit\nchoose Exit NOW\n",
        {.screenshot = true});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("Select Graphics Mode"), std::string::npos);
    EXPECT_NE(result.out.find("End of KORVEL"), std::string::npos);
    EXPECT_TRUE(result.HasTrace("tone 640 10"));
    ASSERT_FALSE(result.trace.empty());
    EXPECT_EQ(result.trace.back(), "exit 0");
    EXPECT_TRUE(IsPngOfSize(result.screenshot, 640, 400));  // back on the text screen
}

}  // namespace
