// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-replay --record: the GIF shows, frame by frame, what korvel-replay's
// screenshots show at the same moments, with the mouse driver's arrow laid
// over it as the window lays it, timed by the program's clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/pointer_arrow.h"
#include "support/gif_frames.h"
#include "support/replay_runner.h"

namespace {

// The screenshot at path as the window shows it: with the arrow's tip at
// (x, y) when x is not negative, on a canvas of the animation's size.
RgbImage AsShown(const std::string& path, int x, int y, int width, int height) {
    RgbImage screenshot;
    EXPECT_TRUE(ReadPng(path, &screenshot)) << path;
    RgbImage shown{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, 0)};
    for (int row = 0; row < std::min(height, screenshot.height); ++row) {
        std::vector<uint32_t> pixels(static_cast<size_t>(screenshot.width));
        for (int col = 0; col < screenshot.width; ++col) pixels[col] = screenshot.At(col, row);
        if (x >= 0) {
            OverlayArrowOnRow(pixels.data(), screenshot.width, screenshot.height, row, x, y,
                              kArrowOutlineRgb, kArrowBodyRgb);
        }
        for (int col = 0; col < std::min(width, screenshot.width); ++col) {
            uint8_t* out = &shown.rgb[(static_cast<size_t>(row) * width + col) * 3];
            out[0] = static_cast<uint8_t>(pixels[col] >> 16);
            out[1] = static_cast<uint8_t>(pixels[col] >> 8);
            out[2] = static_cast<uint8_t>(pixels[col]);
        }
    }
    return shown;
}

struct Moment {
    const char* screenshot;
    int arrow_x, arrow_y;  // where the arrow's tip is shown; -1: no arrow
    int shown_for_cs;      // how long the picture stays, at least
};

// A session with a wait after every screenshot, so each picture stays on the
// screen: the title page, the mode's message, the greeting, the menu bar, the
// pointer moved twice and the Create menu.
const char* const kSession =
    "wait 700\n"
    "screenshot title.png\n"
    "wait 300\n"
    "key Enter\nkey v\n"
    "wait 250\n"
    "screenshot mode.png\n"
    "wait 250\n"
    "key Enter\n"
    "move 320 300\n"
    "wait 400\n"
    "screenshot greeting.png\n"
    "wait 100\n"
    "choose Go For It Dude\n"
    "move 200 200\n"
    "wait 500\n"
    "screenshot menu.png\n"
    "wait 1230\n"
    "move 300 300\n"
    "wait 100\n"
    "screenshot moved.png\n"
    "wait 200\n"
    "wait 300\n"
    "click 60 7\n"
    "move 100 250\n"
    "wait 800\n"
    "screenshot create.png\n"
    "wait 300\n"
    "click right 100 250\n"
    "choose Exit\n"
    "choose Exit NOW\n";

const Moment kMoments[] = {
    {"title.png", -1, -1, 100},  {"mode.png", -1, -1, 50},    {"greeting.png", 320, 300, 50},
    {"menu.png", 200, 200, 173}, {"moved.png", 300, 300, 60}, {"create.png", 100, 250, 110},
};

TEST(KorvelReplayRecord, FramesAreTheScreenshotsOfTheSameMomentsWithTheArrow) {
    ReplayRunner replay;
    const ReplayResult result = replay.Run(kSession, {.args = {"--record", "session.gif"}});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const DecodedGif gif = DecodeGif(result.directory + "/session.gif");
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 480);
    EXPECT_FALSE(gif.loops);  // a session is shown once
    size_t next = 0;
    for (const Moment& moment : kMoments) {
        SCOPED_TRACE(moment.screenshot);
        const RgbImage expected = AsShown(result.directory + "/" + moment.screenshot,
                                          moment.arrow_x, moment.arrow_y, gif.width, gif.height);
        while (next < gif.frames.size() && gif.frames[next].picture != expected) ++next;
        ASSERT_LT(next, gif.frames.size()) << "no frame shows it, in order";
        EXPECT_GE(gif.frames[next].delay_cs, moment.shown_for_cs);
        ++next;
    }
}

// Waits that change nothing run on in one frame: 100 + 200 + 300 ms is one
// frame of 60 hundredths; the picture before it stayed 1230 ms and more.
TEST(KorvelReplayRecord, FramesAreTimedByTheProgramsClock) {
    ReplayRunner replay;
    const ReplayResult result = replay.Run(kSession, {.args = {"--record", "session.gif"}});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const DecodedGif gif = DecodeGif(result.directory + "/session.gif");
    ASSERT_TRUE(gif.ok);
    const RgbImage moved =
        AsShown(result.directory + "/moved.png", 300, 300, gif.width, gif.height);
    const auto frame = std::find_if(gif.frames.begin(), gif.frames.end(),
                                    [&](const ShownFrame& f) { return f.picture == moved; });
    ASSERT_NE(frame, gif.frames.end());
    EXPECT_EQ(frame->delay_cs, 60);
    // Moving the pointer from (200, 200) stores only the rectangle it changed.
    EXPECT_GE(frame->left, 200);
    EXPECT_GE(frame->top, 200);
    EXPECT_LE(frame->left + frame->width, 300 + kArrowW);
    EXPECT_LE(frame->top + frame->height, 300 + kArrowH);
    // No frame is a copy of the one before: unchanged turns add to a delay.
    for (size_t i = 1; i < gif.frames.size(); ++i) {
        EXPECT_FALSE(gif.frames[i].picture == gif.frames[i - 1].picture) << i;
    }
    // The whole session lasts at least its waits, 5430 ms.
    int total = 0;
    for (const ShownFrame& f : gif.frames) total += f.delay_cs;
    EXPECT_GE(total, 543);
}

// A CGA screen's pixels are white where the mode shows white. The GIF is as
// large as what it showed: the text screens went by at once, unseen.
TEST(KorvelReplayRecord, TwoColourModesInTheirOwnColours) {
    ReplayRunner replay;
    const ReplayResult result = replay.Run(
        "key Enter\nkey c\nkey Enter\nmove 100 100\nwait 300\nscreenshot cga.png\nwait 300\n",
        {.args = {"--video", "cga", "--record", "cga.gif"}});
    EXPECT_EQ(result.exit_code, 2);  // the script ends while the program waits
    const DecodedGif gif = DecodeGif(result.directory + "/cga.gif");
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 200);
    const RgbImage expected =
        AsShown(result.directory + "/cga.png", 100, 100, gif.width, gif.height);
    EXPECT_NE(std::find_if(gif.frames.begin(), gif.frames.end(),
                           [&](const ShownFrame& f) { return f.picture == expected; }),
              gif.frames.end());
}

TEST(KorvelReplayRecord, ARecordingThatCannotBeWrittenFailsTheRun) {
    const ReplayResult result = RunReplay(
        "key Enter\nkey v\nkey Enter\nchoose Go For It Dude\nchoose Exit\nchoose Exit NOW\n",
        {.args = {"--record", "no/such/dir/x.gif"}});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("korvel-replay: record no/such/dir/x.gif: No such file or directory"),
              std::string::npos)
        << result.err;
}

}  // namespace
