// SPDX-License-Identifier: GPL-2.0-or-later
// The front end of the browser build: the virtual PC shown in the page's
// canvas, fed by the page's pointer and keyboard events, with the speaker on
// Web Audio. The program's waits yield to the browser (Asyncify), so a page
// that waits for the user costs almost nothing.
//
// The page (korvel-page.js) owns the canvas, the events, the sound and the
// drawing store; this side decides what the PC gets and when, and which rows
// of the picture must be shown again.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/front_end_turns.h"
#include "platform/frontend.h"
#include "platform/sharp_scale.h"
#include "platform/web/web_input.h"

class WebFrontEnd final : public FrontEnd {
  public:
    void Pump(VirtualPC& pc, bool idle) override;
    void Delay(VirtualPC& pc, uint32_t ms) override;
    uint64_t NowMs() override;
    void StartTone(VirtualPC& pc, unsigned hz) override;
    void StopTone(VirtualPC& pc) override;
    void Bell(VirtualPC& pc) override;
    void StatusReported(VirtualPC& pc, int color, const std::string& text) override;
    // The page cannot move the user's pointer: it carries on from here instead.
    void WarpPointer(VirtualPC& pc, int x, int y) override;

    // Shows what the PC shows now, at once (the end of the program).
    void PresentNow(VirtualPC& pc);

    // The page is being left: while it does, waits must not yield (the page
    // cannot come back to them).
    void SetLeaving(bool leaving) { leaving_ = leaving; }

    // The picture's size on the page in device pixels; it is drawn anew at
    // the next turn.
    void SetViewSize(int w, int h) {
        view_want_w_ = w;
        view_want_h_ = h;
    }
    // The screen as the program shows it (canvas RGBA), for tests and tools.
    const std::vector<uint32_t>& ScreenImage() const { return image_; }
    int ScreenImageWidth() const { return image_w_; }
    int ScreenImageHeight() const { return image_h_; }

  private:
    // hold_input: keep the page's input for later turns (the program is in a
    // delay and reads nothing).
    void TakePageEvents(VirtualPC& pc, bool hold_input);
    // Lets the browser run for up to ms; for_input: the program waits for the
    // user, so any input ends the wait.
    void Yield(uint32_t ms, bool for_input);
    void YieldIfBusy();

    // Presenting: rows of the picture are converted where the PC marked them
    // changed, and the page puts them on the canvas at its next frame.
    void SyncMode(const VirtualPC& pc);
    void CollectChanges(VirtualPC& pc);
    void ConvertGraphicsRows(const VirtualPC& pc, int top, int bottom);
    // Scales screen rows top..bottom into the page's picture; false when the
    // page has no size for it yet.
    bool ScaleRows(int top, int bottom, int* out_top, int* out_bottom);
    void RenderConsole(const VirtualPC& pc);
    void BuildArrowSprite();
    void UpdateArrow(const VirtualPC& pc);

    WebInputQueue input_;
    bool leaving_ = false;
    FrontEndTurns turns_;
    uint64_t last_yield_ms_ = 0;

    // The picture as RGBA bytes (canvas order) at the PC's resolution: the
    // graphics screen, or the console image before graphics start.
    std::vector<uint32_t> image_;
    int image_w_ = 0, image_h_ = 0;
    bool showing_graphics_ = false;
    bool full_convert_ = false;
    uint32_t mode_serial_seen_ = UINT32_MAX;
    uint32_t console_serial_seen_ = UINT32_MAX;
    uint32_t palette_[16] = {};

    // The picture at the page's size in device pixels (sharp_scale.h).
    std::vector<uint32_t> view_;
    int view_w_ = 0, view_h_ = 0;
    int view_want_w_ = 0, view_want_h_ = 0;
    AxisTaps row_taps_, column_taps_;
    std::vector<const uint32_t*> row_sources_;
    std::vector<uint32_t> blend_scratch_;

    // The driver's arrow as the page lays it over the picture.
    std::vector<uint32_t> arrow_sprite_;
    int arrow_sprite_h_ = 0;
    bool arrow_shown_ = false;
    int arrow_x_ = INT_MIN, arrow_y_ = INT_MIN;
};

// What the page asks of the program outside its turns (see web_main.cpp).
enum WebPageRequest : int {
    kPageLeave = 1,         // write the recovery drawing; buffer gets its name
    kPageFindText = 2,      // buffer holds UTF-8 text; gets "x y" of its middle
    kPageScreen = 3,        // buffer gets "w h graphics pointer_x pointer_y"
    kPageIsProgramKey = 4,  // buffer holds "MODS KEY" (KeyboardEvent.key); 1 when ours
    kPageViewSize = 5,      // buffer holds "w h", the picture in device pixels
    kPageScreenImage = 6,   // buffer gets "address w h" of the screen as RGBA bytes
};
