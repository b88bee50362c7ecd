// SPDX-License-Identifier: GPL-2.0-or-later
// The front end of the `korvel` program: the virtual PC shown in an SDL window,
// fed by the host's mouse and keyboard, with the speaker on SDL audio.
#pragma once

#include <SDL.h>

#include <climits>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/front_end_turns.h"
#include "platform/frontend.h"
#include "platform/sdl/speaker.h"
#include "platform/sdl/view_geometry.h"
#include "platform/sharp_scale.h"

// Why the program is being stopped from outside.
enum class CloseReason { kNone, kWindowClosed, kSignal };

class WindowFrontEnd final : public FrontEnd {
  public:
    // Opens the window and the audio device. False (with a one-line reason in
    // *error) when no window can be opened, e.g. without a display.
    bool Open(std::string* error);
    void Close();
    ~WindowFrontEnd() override { Close(); }

    void Pump(VirtualPC& pc, bool idle) override;
    void Delay(VirtualPC& pc, uint32_t ms) override;
    uint64_t NowMs() override;
    void StartTone(VirtualPC& pc, unsigned hz) override;
    void StopTone(VirtualPC& pc) override;
    void Bell(VirtualPC& pc) override;
    void WarpPointer(VirtualPC& pc, int x, int y) override;
    void ModeChanged(VirtualPC& pc) override;
    void ConsoleOutput(VirtualPC& pc, const char* bytes, size_t count) override;

    // Set (from a signal handler too) when the process is told to stop.
    static void RequestStopFromSignal();
    // What saves the drawing before the program is stopped from outside.
    void SetRecoveryWriter(RecoveryWriter writer) { recovery_writer_ = writer; }

    // After the program was stopped from outside: why, and the recovery file
    // written (empty when there was nothing to save).
    CloseReason close_reason() const { return close_reason_; }
    const std::string& recovery_name() const { return recovery_name_; }
    bool recovery_failed() const { return recovery_failed_; }
    // True once a graphics mode has been left: console output since then (the
    // exit line) has also gone to standard output.
    bool graphics_left() const { return graphics_left_; }

  private:
    // hold_input: keep pointer and key events for later turns.
    void TakeEvents(VirtualPC& pc, bool hold_input);
    bool Admit(VirtualPC& pc, const SDL_Event& event);
    void TakeEvent(VirtualPC& pc, const SDL_Event& event);
    void WaitForEvent(VirtualPC& pc, uint32_t timeout_ms, bool hold_input);
    void HandleCloseRequest(VirtualPC& pc);
    // True when the PC's pointer moved.
    bool MovePointerFromWindow(VirtualPC& pc, int window_x, int window_y);
    void ShowHostCursor(bool show);
    void ToggleFullScreen();

    // Presenting: the picture is rebuilt only where the PC marked rows changed
    // or the arrow moved, and put in the window at most once a frame.
    void SyncMode(const VirtualPC& pc);
    bool UpdateGeometry();
    void CollectChanges(VirtualPC& pc);
    void ConvertGraphicsRows(const VirtualPC& pc, int top, int bottom);
    void RenderConsole(const VirtualPC& pc);
    void MarkRows(int top, int bottom);
    void MarkArrowRows(int tip_y);
    void PresentIfDue(VirtualPC& pc);
    void DrawPendingRows();
    void DrawPictureRow(int out_row, uint8_t* base, int pitch);
    const uint32_t* ShownImageRow(int y, int slot);
    uint32_t MillisecondsToNextFrame() const;
    bool PresentPending() const { return full_redraw_ || any_row_pending_; }

    bool sdl_started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's; SDL renews it after resizes
    SDL_Surface* shadow_ = nullptr;   // only when the window's format is not 32-bit XRGB
    SpeakerState* speaker_ = nullptr;
    bool full_screen_ = false;

    // The picture in host colours (0xRRGGBB) at the PC's resolution: the
    // graphics screen, or the console image before graphics start.
    std::vector<uint32_t> image_;
    int image_w_ = 0, image_h_ = 0;
    bool showing_graphics_ = false;
    bool full_graphics_convert_ = false;
    uint32_t mode_serial_seen_ = UINT32_MAX;
    uint32_t console_serial_seen_ = UINT32_MAX;
    uint32_t palette_[16] = {};
    std::vector<uint8_t> row_pending_;  // image rows still to be put in the window
    bool any_row_pending_ = false;
    bool full_redraw_ = true;                         // bars included
    std::vector<std::vector<uint32_t>> row_scratch_;  // image rows with the arrow over them
    std::vector<const uint32_t*> row_sources_;
    std::vector<uint32_t> blend_scratch_;

    // Window size in points (mouse events) and in pixels (the surface).
    int window_w_ = 0, window_h_ = 0, pixels_w_ = 0, pixels_h_ = 0;
    ViewGeometry geometry_;
    AxisTaps row_taps_, column_taps_;

    // The driver's arrow: as last put in the window, and as it should be now.
    bool arrow_drawn_ = false;
    int arrow_x_ = 0, arrow_y_ = 0;
    bool arrow_wanted_ = false;
    int arrow_want_x_ = 0, arrow_want_y_ = 0;
    bool host_cursor_shown_ = true;

    uint64_t last_present_ms_ = 0;
    FrontEndTurns turns_;

    // What this turn has done with the pointer, and the input later turns get.
    enum class PointerStep { kNone, kMoved, kButton } pointer_step_ = PointerStep::kNone;
    std::deque<SDL_Event> held_;
    // Where the program last put the pointer (window points), while the host
    // pointer has not moved since: buttons are taken there.
    struct {
        bool active = false;
        int x = 0, y = 0;
    } placed_;
    void PlaceButtonEvent(SDL_Event* event) const;

    CloseReason close_reason_ = CloseReason::kNone;
    bool close_requested_ = false;
    bool closing_ = false;
    bool save_refused_once_ = false;  // a close was refused because saving failed
    RecoveryWriter recovery_writer_ = nullptr;
    std::string recovery_name_;
    bool recovery_failed_ = false;
    bool graphics_seen_ = false;
    bool graphics_left_ = false;
};
