// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <string>

#include "create/create_fixture.h"
#include "shell/drawing.h"

namespace {

using PaintTest = CreateTest;

// A zigzag stroke of `samples` points starting at (x, y): each move is one sample.
struct Zigzag {
    int x, y, samples;

    // Each sample moves 3 to the right and alternates between y and y + 6, so for kStroke sample 1
    // is (103, 306) and sample 11 is (133, 306).
    std::pair<int, int> Sample(int i) const { return {x + 3 * i, y + (i % 2) * 6}; }
    // The first sample is the click that turns the brush on, and every later sample is a move. A
    // stroke of `samples` points therefore has samples - 1 move lines.
    std::string Script() const {
        std::string script = "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
        for (int i = 1; i < samples; ++i) {
            script += "move " + std::to_string(Sample(i).first) + " " +
                      std::to_string(Sample(i).second) + "\n";
        }
        return script;
    }
};

// Twelve samples running from (100, 300) to (133, 306). Every test that paints kStroke reads its
// expected points back through kStroke.Sample.
const Zigzag kStroke{100, 300, 12};

TEST_F(PaintTest, ThinningKeepsEveryTthSampleAndTheLast) {
    struct ThinCase {
        const char* row;
        std::vector<int> kept;
    };
    // Each row is the thinner choice as shown in the menu, spacing included. With 1 in 5, the 12
    // samples keep 0, 5 and 10, and the last sample 11 is added after them.
    const ThinCase cases[] = {
        {" No  thinning", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"1 in 5  points", {0, 5, 10, 11}},
        {"1 in 10 points", {0, 10, 11}},
        {"1 in 20 points", {0, 11}},
    };
    for (const ThinCase& c : cases) {
        Start(kVgaMode);
        // The left click after the stroke turns the brush off and ends the stroke, and the right
        // click ends the command.
        Run(std::string("choose ") + c.row + "\n" + kStroke.Script() + "click\nclick right\n",
            [] { createPaint(&shell.Si); });
        ASSERT_EQ(Objects().size(), 1u) << c.row;
        OBJECT_TYPE* ob = Objects()[0];
        ExpectFreshFlatObject(ob, POLYGON_OBJECT);
        std::vector<std::pair<int, int>> expected;
        for (int i : c.kept) expected.push_back(kStroke.Sample(i));
        EXPECT_EQ(ScreenPoints(ob), expected) << c.row;
        // (133, 306) is sample 11, the last point, and it is kept under every thinning.
        EXPECT_EQ(Pixel(133, 306), shell.Si.ObjectColor) << c.row << ": the poly-line is drawn";
    }
    EXPECT_TRUE(Showed("LEFT-to toggle brush on/off. RIGHT- done."));
}

TEST_F(PaintTest, ThinnedSamplesLeaveTheScreenAndUnthinnedOnesStay) {
    // Sample 1 lies on no edge of the thinned poly-line.
    Run("choose 1 in 5  points\n" + kStroke.Script() + "click\nclick right\n",
        [] { createPaint(&shell.Si); });
    // With 1 in 5 the line runs from (100, 300) straight to sample 5 at (115, 306), so it passes
    // above (103, 306).
    EXPECT_EQ(Pixel(103, 306), 0);

    // Start resets the screen and the drawing, so the second stroke is checked on an empty screen.
    Start(kVgaMode);
    Run("choose  No  thinning\n" + kStroke.Script() + "click\nclick right\n",
        [] { createPaint(&shell.Si); });
    EXPECT_EQ(Pixel(103, 306), shell.Si.ObjectColor);
}

TEST_F(PaintTest, DismissingTheThinnerChoicePaintsWithoutThinning) {
    // A click away from every choice dismisses the thinner menu. All 12 samples are then kept, the
    // same as with No thinning.
    Run("click 600 400\n" + kStroke.Script() + "click\nclick right\n",
        [] { createPaint(&shell.Si); });
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0]->NumPts, 12);
}

TEST_F(PaintTest, TwoClicksWithoutMovingMakeOnePointOrTwoEqualOnes) {
    // The second click turns the brush off at once, so the stroke has just the sample made by the
    // first click.
    Run("choose  No  thinning\nclick 200 200\nclick\nclick right\n",
        [] { createPaint(&shell.Si); });
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(ScreenPoints(Objects()[0]), (std::vector<std::pair<int, int>>{{200, 200}}));

    Start(kVgaMode);
    // Under thinning a lone point is stored twice, because the last point is appended after the
    // kept ones.
    Run("choose 1 in 20 points\nclick 200 200\nclick\nclick right\n",
        [] { createPaint(&shell.Si); });
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(ScreenPoints(Objects()[0]),
              (std::vector<std::pair<int, int>>{{200, 200}, {200, 200}}));
}

TEST_F(PaintTest, ARightClickWhilePaintingWipesTheStrokeAndTurnsTheBrushOff) {
    // A second stroke of four samples, away from the first one.
    const Zigzag second{300, 200, 4};
    Run("choose  No  thinning\n" + kStroke.Script() + "click right\n" + second.Script() +
            "click\nclick right\n",
        [] { createPaint(&shell.Si); });
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0]->NumPts, 4);
    EXPECT_EQ(Objects()[0]->sPts[0].x, 300);
    // The box 90..140 by 290..310 covers kStroke's span from (100, 300) to (133, 306).
    EXPECT_EQ(session->CountColor(90, 290, 140, 310, shell.Si.ObjectColor), 0)
        << "the wiped stroke";
}

TEST_F(PaintTest, AStrokeStopsAtTheSizeLimitOfOneObject) {
    std::string script = "choose  No  thinning\nclick 10 30\n";
    // The stroke takes one click plus kMaxObjectPoints - 1 moves. x wraps every 600 samples and y
    // then steps one row down, so no two samples coincide.
    for (int i = 1; i < kMaxObjectPoints; ++i) {
        script +=
            "move " + std::to_string(10 + i % 600) + " " + std::to_string(30 + i / 600) + "\n";
    }
    // The stroke is over: the next left click starts another one.
    Run(script + "click 300 400\nclick\nclick right\n", [] { createPaint(&shell.Si); });
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_EQ(Objects()[0]->NumPts, kMaxObjectPoints);
    EXPECT_EQ(Objects()[1]->NumPts, 1);
    EXPECT_TRUE(Showed(createLimitMsg));
}

// The message comes with its beep, then the prompt again: the brush is off and
// the next left click starts a stroke, which the prompt must say. A click made
// while the message shows is no answer to it.
TEST_F(PaintTest, TheSizeLimitsMessageGivesWayToThePromptAgain) {
    std::string script = "choose  No  thinning\nclick 10 30\n";
    for (int i = 1; i < kMaxObjectPoints; ++i) {
        script +=
            "move " + std::to_string(10 + i % 600) + " " + std::to_string(30 + i / 600) + "\n";
    }
    // After the limit, a right click ends the command, so the statuses end with whatever followed
    // the limit message.
    Run(script + "click right\n", [] { createPaint(&shell.Si); });
    const std::vector<std::string> all = Statuses();
    const auto limit = std::find(all.begin(), all.end(), createLimitMsg);
    ASSERT_NE(limit, all.end());
    // The limit message must not be the last status, because the prompt has to follow it.
    ASSERT_NE(limit + 1, all.end());
    EXPECT_EQ(*(limit + 1), "LEFT-to toggle brush on/off. RIGHT- done.");
}

TEST_F(PaintTest, RunningOutOfMemoryWhileStrokingKeepsWhatWasPainted) {
    const std::string four_samples = "choose  No  thinning\n" + Zigzag{100, 300, 4}.Script();
    // The heap request count taken from a dry run of the same input sets which later request
    // fails.
    uint64_t requests = RequestsBeforeWaiting(four_samples, [] { createPaint(&shell.Si); });
    Start(kVgaMode);
    // The first request after that count fails.
    HeapFailNth(requests + 1);  // the fifth sample
    // The move to (150, 350) is the fifth sample, and the kNoMemoryOk input answers the
    // out-of-memory report.
    Run(four_samples + "move 150 350\n" + kNoMemoryOk + "click right 400 400\n",
        [] { createPaint(&shell.Si); });
    ASSERT_EQ(Objects().size(), 1u);
    std::vector<std::pair<int, int>> expected;
    // The four kept points match kStroke's first four, since both zigzags start at (100, 300).
    for (int i = 0; i < 4; ++i) expected.push_back(kStroke.Sample(i));
    EXPECT_EQ(ScreenPoints(Objects()[0]), expected);
}

TEST_F(PaintTest, RunningOutOfMemoryAtTheStartOfAStrokeEndsTheCommand) {
    const std::string choice = "choose 1 in 5  points\n";
    uint64_t requests = RequestsBeforeWaiting(choice, [] { createPaint(&shell.Si); });
    Start(kVgaMode);
    // After the choice, the first request comes from the click that starts the stroke.
    HeapFailNth(requests + 1);
    Run(choice + "click 100 300\n" + kNoMemoryOk, [] { createPaint(&shell.Si); });
    EXPECT_TRUE(Objects().empty());
}

TEST_F(PaintTest, WithoutASlotWhenAStrokeEndsTheCommandEnds) {
    // Three samples fit, a slot for the object does not.
    LimitHeapTo(3 * sizeof(VIEW_COORD_TYPE) + sizeof(OBJECT_TYPE*) - 1);
    Run("choose  No  thinning\n" + Zigzag{100, 300, 3}.Script() + "click\n" + kNoMemoryOk,
        [] { createPaint(&shell.Si); });
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
}

TEST_F(PaintTest, AFailedCreationLosesTheStrokeAndTheBrushGoesOn) {
    // With exactly that room the slot can be had, but the object itself cannot.
    LimitHeapTo(3 * sizeof(VIEW_COORD_TYPE) + sizeof(OBJECT_TYPE*));
    Run("choose  No  thinning\n" + Zigzag{100, 300, 3}.Script() + "click\n" + kNoMemoryOk +
            "click right 400 400\n",
        [] { createPaint(&shell.Si); });
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
    // The list keeps the slot it grew by, while the active count is put back to zero.
    EXPECT_EQ(shell.Si.TotalObjects, 1);
}

}  // namespace
