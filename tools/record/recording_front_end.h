// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-replay's front end when it records: the scripted, virtual-time front
// end, with a look at the picture at every turn the program gives.
#pragma once

#include "platform/headless/headless.h"
#include "screen_recorder.h"

class RecordingFrontEnd : public HeadlessFrontEnd {
  public:
    // The clock moves only in delays and in the script's actions (wait), so
    // the picture is looked at when the program pauses and when an action is
    // about to be taken, not at every poll.
    void Pump(VirtualPC& pc, bool idle) override {
        if (idle && pc.idle_polls >= kWaitingPolls) recorder_.Sample(pc, NowMs());
        HeadlessFrontEnd::Pump(pc, idle);
    }
    void Delay(VirtualPC& pc, uint32_t ms) override {
        recorder_.Sample(pc, NowMs());
        HeadlessFrontEnd::Delay(pc, ms);
    }
    ScreenRecorder& recorder() { return recorder_; }

  private:
    ScreenRecorder recorder_;
};
