// SPDX-License-Identifier: GPL-2.0-or-later
// A recording of what the window shows of the PC: the graphics screen in the
// mode's palette with the mouse driver's arrow laid over it, or the text
// screen before graphics start, as screenshots show it. A frame is taken
// whenever the picture changed, stamped with the program's virtual clock, and
// shown until the next one; a picture replaced before the clock moved a
// hundredth of a second (the finest a GIF times) was never on the screen and
// is left out.
#pragma once

#include <cstdint>
#include <string>

#include "gif_animation.h"
#include "platform/pc.h"

class ScreenRecorder {
  public:
    ScreenRecorder();

    // The picture on the PC now, at now_ms on its clock. Cheap when nothing
    // changed. A picture is stored only once the clock has moved on from it,
    // so it is enough to look before the clock moves and at the end.
    void Sample(VirtualPC& pc, uint64_t now_ms);
    // The run ended at now_ms: the last picture stays until then. The GIF,
    // played once; false with the reason when it could not be made.
    bool Finish(VirtualPC& pc, uint64_t now_ms, std::string* gif, std::string* error);

    int FrameCount() const { return animation_.FrameCount(); }

  private:
    // Brings picture_ up to date with the PC; false when nothing changed,
    // else the rows that may have (all of them when the picture's size did).
    bool Update(VirtualPC& pc, int* top, int* bottom);
    void RenderConsole(const VirtualPC& pc);
    void CopyScreenRows(const VirtualPC& pc, int top, int bottom);
    void OverlayArrow(int top, int bottom);

    GifAnimation animation_;
    IndexedPicture picture_;  // what the window shows now
    IndexedPicture pending_;  // the picture shown since pending_ms_, not yet stored
    bool have_pending_ = false;
    uint64_t pending_ms_ = 0;
    uint64_t stored_until_cs_ = 0;  // where the stored frames' delays end
    // The rows pending_ may differ in from the last frame stored.
    int unstored_top_ = 0, unstored_bottom_ = 1 << 30;

    // What the picture was made from, to notice a change cheaply.
    bool started_ = false;
    bool graphics_ = false;
    uint32_t mode_serial_ = 0;
    uint32_t console_serial_ = 0;
    bool arrow_ = false;
    int arrow_x_ = 0, arrow_y_ = 0;
};
