// korvel-replay's front end when it records: the scripted, virtual-time front
// end, with a look at the picture at every turn the program gives.
#pragma once

#include "platform/headless/headless.h"
#include "screen_recorder.h"

class RecordingFrontEnd : public HeadlessFrontEnd {
  public:
    void Pump(VirtualPC& pc, bool idle) override {
        recorder_.Sample(pc, NowMs());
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
