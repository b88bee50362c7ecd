// SPDX-License-Identifier: GPL-2.0-or-later
// The turn-keeping the window and the web page share: when an idle program is
// taken to wait for the user, and how a delay spends its time.
#include "platform/front_end_turns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.h"

namespace {

TEST(FrontEndTurns, WaitsOnlyAfterEnoughIdleTurnsAndIdlePolls) {
    constexpr int kEnough = FrontEndTurns::kIdlePollsBeforeWait;
    VirtualPC pc;
    FrontEndTurns turns;
    pc.idle_polls = kEnough;
    for (int i = 1; i < kEnough; ++i) EXPECT_FALSE(turns.WaitsForTheUser(pc, true)) << i;
    EXPECT_TRUE(turns.WaitsForTheUser(pc, true));
    EXPECT_TRUE(turns.WaitsForTheUser(pc, true));

    // A busy turn, or input taken, starts the count again.
    EXPECT_FALSE(turns.WaitsForTheUser(pc, false));
    for (int i = 1; i < kEnough; ++i) EXPECT_FALSE(turns.WaitsForTheUser(pc, true)) << i;
    turns.InputTaken();
    EXPECT_FALSE(turns.WaitsForTheUser(pc, true));

    // The program's own count of empty polls must agree.
    FrontEndTurns fresh;
    pc.idle_polls = kEnough - 1;
    for (int i = 0; i < 2 * kEnough; ++i) EXPECT_FALSE(fresh.WaitsForTheUser(pc, true)) << i;
    pc.idle_polls = kEnough;
    EXPECT_TRUE(fresh.WaitsForTheUser(pc, true));
}

// A clock that moves only when the delay waits (or a turn takes time).
struct DelayRun {
    uint64_t clock = 1000;
    std::vector<std::string> steps;
};

DelayRun RunDelay(uint32_t ms, uint32_t wait_takes_at_most, uint32_t turn_takes, int stop_at_turn) {
    DelayRun run;
    int turn_count = 0;
    FrontEndTurns::Delay(
        ms, [&] { return run.clock; },
        [&] {
            ++turn_count;
            run.clock += turn_takes;
            run.steps.push_back("turn");
            return turn_count != stop_at_turn;
        },
        [&](uint32_t left) {
            run.steps.push_back("wait " + std::to_string(left));
            run.clock += std::min(left, wait_takes_at_most);
        });
    return run;
}

TEST(FrontEndTurns, DelayTakesTurnsUntilItsDeadline) {
    using Steps = std::vector<std::string>;
    EXPECT_EQ(RunDelay(0, 100, 0, 0).steps, Steps{"turn"});
    EXPECT_EQ(RunDelay(30, 100, 0, 0).steps, (Steps{"turn", "wait 30", "turn"}));
    // Waits cut short (an event came) leave the rest for the next wait.
    EXPECT_EQ(RunDelay(30, 12, 0, 0).steps,
              (Steps{"turn", "wait 30", "turn", "wait 18", "turn", "wait 6", "turn"}));
    // Time spent in a turn counts against the delay.
    EXPECT_EQ(RunDelay(30, 100, 20, 0).steps, (Steps{"turn", "wait 10", "turn"}));
    // A turn may end the delay at once (the page is being left).
    EXPECT_EQ(RunDelay(30, 12, 0, 2).steps, (Steps{"turn", "wait 30", "turn"}));
    EXPECT_EQ(RunDelay(30, 100, 0, 0).clock, 1030u);
}

}  // namespace
