// SPDX-License-Identifier: GPL-2.0-or-later
// What the live front ends (the window and the web page) share about the
// program's turns: when a program that keeps finding nothing new is waiting
// for the user, so a turn may block until the user acts, and how a delay
// spends its time. Each front end brings its own way of taking events and of
// waiting; the counting and the deadline live here once.
#pragma once

#include <cstdint>

#include "platform/pc.h"

class FrontEndTurns {
  public:
    // Polls in a row that find nothing before a turn blocks. Larger than the
    // number of queries one pass of the program's input loops makes, so a loop
    // that has just been given an event reads it before the next turn blocks.
    static constexpr int kIdlePollsBeforeWait = 12;

    // Counts an input turn (idle: the query found nothing new). True when the
    // program has been idle long enough for the turn to wait for the user.
    bool WaitsForTheUser(const VirtualPC& pc, bool idle) {
        if (!idle) {
            idle_turns_ = 0;
            return false;
        }
        ++idle_turns_;
        return idle_turns_ >= kIdlePollsBeforeWait && pc.idle_polls >= kIdlePollsBeforeWait;
    }

    // Host input reached the program: it is busy again.
    void InputTaken() { idle_turns_ = 0; }

    // A delay of ms on the clock now(): turn() runs at least once, and again
    // after each wait(milliseconds left) until the deadline has passed; a
    // turn that returns false ends the delay early.
    template <typename Now, typename Turn, typename Wait>
    static void Delay(uint32_t ms, Now now, Turn turn, Wait wait) {
        const uint64_t deadline = now() + ms;
        for (;;) {
            if (!turn()) return;
            const uint64_t at = now();
            if (at >= deadline) return;
            wait(static_cast<uint32_t>(deadline - at));
        }
    }

  private:
    int idle_turns_ = 0;  // idle turns since the program last got host input
};
