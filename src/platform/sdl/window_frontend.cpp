// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/window_frontend.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "platform/pc.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/screen_image.h"

namespace {

constexpr uint32_t kFrameMs = 16;  // about 60 pictures a second
// Waiting with nothing to show: wake at least this often anyway, so a stop
// signal is noticed promptly even when no window event comes.
constexpr uint32_t kIdleWaitMs = 100;
constexpr uint32_t kConsoleInk = 0xAAAAAA;  // light grey on black, as the PC's text mode
constexpr uint32_t kConsolePaper = 0x000000;
constexpr const char* kWindowTitle = "KORVEL";

volatile std::sig_atomic_t g_stop_signal = 0;

// Largest whole scale of a 640x480 picture that leaves room on the desktop.
int InitialScale() {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 1;
    const int scale = std::min(desktop.w * 9 / 10 / kBaseOutW, desktop.h * 9 / 10 / kBaseOutH);
    return std::clamp(scale, 1, 2);
}

// Standard error sent to /dev/null for as long as this lives.
class QuietStandardError {
  public:
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        const int null_fd = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
        if (null_fd >= 0) close(null_fd);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};

// SDL falls back to drivers that show nothing (offscreen, dummy) when no
// display answers; a program nobody can see is no use, unless asked for.
bool OnlyWindowlessVideo() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return true;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy" && name != "evdev") return false;
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    return requested == nullptr || std::string(requested).find(name) == std::string::npos;
}

bool IsPointerOrKeyEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
            return true;
        default:
            return false;
    }
}

bool IsInputEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
        case SDL_QUIT:
            return true;
        default:
            return false;
    }
}

// The console's bytes as they should read on a terminal.
void WriteConsoleBytesToStdout(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t c = static_cast<uint8_t>(bytes[i]);
        if (c == '\n' || c == '\t') {
            std::fputc(c, stdout);
        } else if (c >= 0x20) {
            std::fputs(Cp437ToUtf8(c), stdout);
        }
    }
    std::fflush(stdout);
}

}  // namespace

bool WindowFrontEnd::Open(std::string* error) {
    // Interrupt and terminate signals are ours to handle: they must save the
    // drawing first, which SDL's own handlers (a quit event) cannot tell apart
    // from a closed window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    {
        // The display and audio libraries SDL tries in turn complain on
        // standard error about each one that is missing; the user gets one
        // clear line from us instead.
        const QuietStandardError quiet;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            *error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        sdl_started_ = true;
        if (OnlyWindowlessVideo()) {
            Close();
            *error =
                "cannot open a window: no display is available (is DISPLAY or "
                "WAYLAND_DISPLAY set?)";
            return false;
        }
        speaker_ = SpeakerOpen();
    }
    const int scale = InitialScale();
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kBaseOutW * scale, kBaseOutH * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kBaseOutW / 4, kBaseOutH / 4);
    SDL_StartTextInput();
    return true;
}

void WindowFrontEnd::Close() {
    if (speaker_ != nullptr) {
        SpeakerClose(speaker_);
        speaker_ = nullptr;
    }
    if (shadow_ != nullptr) {
        SDL_FreeSurface(shadow_);
        shadow_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        surface_ = nullptr;
    }
    if (sdl_started_) {
        SDL_Quit();
        sdl_started_ = false;
    }
}

void WindowFrontEnd::RequestStopFromSignal() {
    g_stop_signal = 1;
}

// --- Turns -----------------------------------------------------------------

void WindowFrontEnd::Pump(VirtualPC& pc, bool idle) {
    pointer_step_ = PointerStep::kNone;
    TakeEvents(pc, false);
    HandleCloseRequest(pc);
    SpeakerIdle(speaker_);
    PresentIfDue(pc);
    if (!turns_.WaitsForTheUser(pc, idle)) return;
    if (!held_.empty()) return;  // more input waits for the next turn
    WaitForEvent(pc, PresentPending() ? MillisecondsToNextFrame() : kIdleWaitMs, false);
    HandleCloseRequest(pc);
    PresentIfDue(pc);
}

void WindowFrontEnd::Delay(VirtualPC& pc, uint32_t ms) {
    FrontEndTurns::Delay(
        ms, [this] { return NowMs(); },
        [this, &pc] {
            // The program reads no input while it waits: keep it, in order,
            // for the turns after the delay.
            TakeEvents(pc, true);
            HandleCloseRequest(pc);
            SpeakerIdle(speaker_);
            PresentIfDue(pc);
            return true;
        },
        [this, &pc](uint32_t wait) {
            if (PresentPending()) wait = std::min(wait, MillisecondsToNextFrame());
            WaitForEvent(pc, wait, true);
        });
}

uint64_t WindowFrontEnd::NowMs() {
    return SDL_GetTicks64();
}

void WindowFrontEnd::StartTone(VirtualPC&, unsigned hz) {
    SpeakerSetTone(speaker_, hz);
}
void WindowFrontEnd::StopTone(VirtualPC&) {
    SpeakerSetTone(speaker_, 0);
}
void WindowFrontEnd::Bell(VirtualPC&) {
    SpeakerBell(speaker_);
}

void WindowFrontEnd::WarpPointer(VirtualPC& pc, int x, int y) {
    SyncMode(pc);
    if (!showing_graphics_ || !UpdateGeometry()) return;
    // Only a window the user is working in may move the host pointer.
    if (SDL_GetKeyboardFocus() != window_ && SDL_GetMouseFocus() != window_) return;
    // Motion still queued from before the move would put the pointer back.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    std::erase_if(held_, [](const SDL_Event& event) { return event.type == SDL_MOUSEMOTION; });
    const int pixel_x = ScreenToWindowX(geometry_, x);
    const int pixel_y = ScreenToWindowY(geometry_, y);
    // The middle of the pixel's window area, so the way back lands on it at
    // any scale.
    const int point_x = (pixel_x + (ScreenToWindowX(geometry_, x + 1) - pixel_x) / 2) * window_w_ /
                        std::max(pixels_w_, 1);
    const int point_y = (pixel_y + (ScreenToWindowY(geometry_, y + 1) - pixel_y) / 2) * window_h_ /
                        std::max(pixels_h_, 1);
    // A click the program has not taken yet was made before the user could
    // see the pointer here; without a move in between it lands where the
    // pointer now is, as on a PC, and so do clicks that reach us before the
    // host pointer's next move.
    placed_ = {true, point_x, point_y};
    for (SDL_Event& event : held_) PlaceButtonEvent(&event);
    SDL_WarpMouseInWindow(window_, point_x, point_y);
}

void WindowFrontEnd::PlaceButtonEvent(SDL_Event* event) const {
    if (!placed_.active) return;
    if (event->type != SDL_MOUSEBUTTONDOWN && event->type != SDL_MOUSEBUTTONUP) return;
    event->button.x = placed_.x;
    event->button.y = placed_.y;
}

void WindowFrontEnd::ModeChanged(VirtualPC& pc) {
    if (pc.screen.graphics) {
        graphics_seen_ = true;
    } else if (graphics_seen_) {
        graphics_left_ = true;
    }
}

void WindowFrontEnd::ConsoleOutput(VirtualPC& pc, const char* bytes, size_t count) {
    // The exit line stays readable in the terminal after the window is gone.
    if (graphics_left_ && !pc.screen.graphics) WriteConsoleBytesToStdout(bytes, count);
}

// --- Input -------------------------------------------------------------------

// Input reaches the program as a person's actions do: one pointer step a turn
// (a move, or a button going down or up where the pointer already is), so a
// click that came with a move is seen at its place, and a press and its
// release are seen in turns of their own. What a turn cannot take waits, in
// order, in held_.
void WindowFrontEnd::TakeEvents(VirtualPC& pc, bool hold_input) {
    while (!held_.empty()) {
        if (hold_input || !Admit(pc, held_.front())) break;
        held_.pop_front();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_MOUSEMOTION) placed_.active = false;
        PlaceButtonEvent(&event);
        const bool input = IsPointerOrKeyEvent(event);
        if (input && (hold_input || !held_.empty() || !Admit(pc, event))) {
            held_.push_back(event);
        } else if (!input) {
            TakeEvent(pc, event);
        }
    }
}

bool WindowFrontEnd::Admit(VirtualPC& pc, const SDL_Event& event) {
    const bool button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
    turns_.InputTaken();
    if (event.type == SDL_MOUSEMOTION) {
        if (pointer_step_ == PointerStep::kButton) return false;
        if (MovePointerFromWindow(pc, event.motion.x, event.motion.y)) {
            pointer_step_ = PointerStep::kMoved;
        }
        return true;
    }
    if (button) {
        if (pointer_step_ != PointerStep::kNone) return false;
        if (MovePointerFromWindow(pc, event.button.x, event.button.y)) {
            // The pointer first gets where the button went down; the button
            // itself comes in the next turn.
            pointer_step_ = PointerStep::kMoved;
            return false;
        }
        pointer_step_ = PointerStep::kButton;
    }
    TakeEvent(pc, event);
    return true;
}

void WindowFrontEnd::WaitForEvent(VirtualPC& pc, uint32_t timeout_ms, bool hold_input) {
    if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<uint32_t>(timeout_ms, 1)))) {
        TakeEvents(pc, hold_input);
    }
}

void WindowFrontEnd::TakeEvent(VirtualPC& pc, const SDL_Event& event) {
    if (IsInputEvent(event)) turns_.InputTaken();
    switch (event.type) {
        case SDL_QUIT:
            close_requested_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED ||
                event.window.event == SDL_WINDOWEVENT_SHOWN) {
                full_redraw_ = true;
            }
            break;
        case SDL_MOUSEMOTION:
            MovePointerFromWindow(pc, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                               : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                         : -1;
            if (button < 0 || !showing_graphics_) break;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                PcPressButton(pc, button);
            } else {
                PcReleaseButton(pc, button);
            }
            break;
        }
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
            if (enter && (key.mod & KMOD_ALT) != 0) {
                if (event.key.repeat == 0) ToggleFullScreen();
                break;
            }
            const DosKey dos = DosKeyForKeyDown(key);
            if (dos.kind == DosKey::kCharacter) PcPushKey(pc, dos.code);
            if (dos.kind == DosKey::kExtended) PcPushExtendedKey(pc, dos.code);
            break;
        }
        case SDL_TEXTINPUT:
            // Left Alt with a letter is a command to the host, not typing.
            if ((SDL_GetModState() & KMOD_LALT) != 0) break;
            for (char c : DosCharactersForText(event.text.text)) {
                PcPushKey(pc, static_cast<uint8_t>(c));
            }
            break;
        default:
            break;
    }
}

bool WindowFrontEnd::MovePointerFromWindow(VirtualPC& pc, int window_x, int window_y) {
    SyncMode(pc);
    if (!showing_graphics_ || !UpdateGeometry()) return false;
    const int pixel_x = window_x * pixels_w_ / std::max(window_w_, 1);
    const int pixel_y = window_y * pixels_h_ / std::max(window_h_, 1);
    const int old_x = pc.mouse.x, old_y = pc.mouse.y;
    PcMovePointer(pc, WindowToScreenX(geometry_, pixel_x), WindowToScreenY(geometry_, pixel_y));
    // Over the picture the driver's arrow stands for the host pointer; over
    // the bars the host pointer shows where it is.
    const bool over_picture = WindowPointInPicture(geometry_, pixel_x, pixel_y);
    ShowHostCursor(!over_picture);
    return pc.mouse.x != old_x || pc.mouse.y != old_y;
}

void WindowFrontEnd::ShowHostCursor(bool show) {
    if (show == host_cursor_shown_) return;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    host_cursor_shown_ = show;
}

void WindowFrontEnd::ToggleFullScreen() {
    full_screen_ = !full_screen_;
    SDL_SetWindowFullscreen(window_, full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    full_redraw_ = true;
}

void WindowFrontEnd::HandleCloseRequest(VirtualPC& pc) {
    const bool by_signal = g_stop_signal != 0;
    if (!close_requested_ && !by_signal) return;
    if (closing_) return;  // the recovery writer itself polled
    close_requested_ = false;
    close_reason_ = by_signal ? CloseReason::kSignal : CloseReason::kWindowClosed;

    if (close_reason_ == CloseReason::kWindowClosed && save_refused_once_) {
        // Closed again after being told the drawing could not be saved.
        recovery_failed_ = true;
        throw ProgramExitRequest{0};
    }
    char name[260] = "";
    bool saved = true;
    if (recovery_writer_ != nullptr) {
        closing_ = true;
        // Not the session's doing: should the window stay open, a replay of
        // its journal must not look for this file.
        JournalRecorder* journal = pc.journal;
        pc.journal = nullptr;
        saved = recovery_writer_(name, sizeof name);
        pc.journal = journal;
        closing_ = false;
    }
    if (saved) {
        recovery_name_ = name;
        throw ProgramExitRequest{0};
    }
    if (close_reason_ == CloseReason::kSignal) {
        recovery_failed_ = true;
        throw ProgramExitRequest{1};
    }
    // Closing now would lose the drawing: stay open and say so.
    close_reason_ = CloseReason::kNone;
    save_refused_once_ = true;
    std::fprintf(stderr,
                 "korvel: the drawing could not be saved to a recovery file; the window stays "
                 "open. Save it with File, or close the window again to quit without saving.\n");
    SDL_SetWindowTitle(window_, "KORVEL - drawing NOT saved: close again to quit without it");
}

// --- Presenting ------------------------------------------------------------

void WindowFrontEnd::SyncMode(const VirtualPC& pc) {
    if (pc.screen.graphics == showing_graphics_ && pc.screen.mode_serial == mode_serial_seen_ &&
        !image_.empty()) {
        return;
    }
    showing_graphics_ = pc.screen.graphics && pc.screen.width > 0 && pc.screen.height > 0;
    mode_serial_seen_ = pc.screen.mode_serial;
    image_w_ = showing_graphics_ ? pc.screen.width : kConsoleImageW;
    image_h_ = showing_graphics_ ? pc.screen.height : kConsoleImageH;
    image_.assign(static_cast<size_t>(image_w_) * image_h_, 0);
    row_pending_.assign(static_cast<size_t>(image_h_), 0);
    for (int c = 0; c < 16; ++c) palette_[c] = PcPaletteRgb(pc, c);
    console_serial_seen_ = UINT32_MAX;
    full_graphics_convert_ = showing_graphics_;
    arrow_drawn_ = false;
    pixels_w_ = 0;  // the geometry follows the new screen size
    full_redraw_ = true;
    if (!showing_graphics_) ShowHostCursor(true);
}

bool WindowFrontEnd::UpdateGeometry() {
    int window_w = 0, window_h = 0, pixels_w = 0, pixels_h = 0;
    SDL_GetWindowSize(window_, &window_w, &window_h);
    SDL_GetWindowSizeInPixels(window_, &pixels_w, &pixels_h);
    if (pixels_w <= 0 || pixels_h <= 0) return false;
    if (pixels_w == pixels_w_ && pixels_h == pixels_h_ && geometry_.screen_w == image_w_ &&
        geometry_.screen_h == image_h_) {
        return true;
    }
    window_w_ = window_w;
    window_h_ = window_h;
    pixels_w_ = pixels_w;
    pixels_h_ = pixels_h;
    geometry_ = ComputeViewGeometry(pixels_w, pixels_h, image_w_, image_h_);
    row_taps_ = BuildAxisTaps(image_h_, geometry_.out_h);
    column_taps_ = BuildAxisTaps(image_w_, geometry_.out_w);
    full_redraw_ = true;
    return true;
}

void WindowFrontEnd::MarkRows(int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, image_h_ - 1);
    for (int y = top; y <= bottom; ++y) row_pending_[static_cast<size_t>(y)] = 1;
    if (top <= bottom) any_row_pending_ = true;
}

void WindowFrontEnd::MarkArrowRows(int tip_y) {
    MarkRows(tip_y, tip_y + ArrowScreenRows(image_h_) - 1);
}

void WindowFrontEnd::CollectChanges(VirtualPC& pc) {
    SyncMode(pc);
    if (showing_graphics_) {
        int top = 0, bottom = -1;
        const bool changed = PcTakeDirtyRows(pc, &top, &bottom);
        if (full_graphics_convert_) {
            top = 0;
            bottom = image_h_ - 1;
            full_graphics_convert_ = false;
        } else if (!changed) {
            top = 0;
            bottom = -1;
        }
        ConvertGraphicsRows(pc, top, bottom);
        MarkRows(top, bottom);
    } else if (pc.console.serial != console_serial_seen_) {
        console_serial_seen_ = pc.console.serial;
        RenderConsole(pc);
        MarkRows(0, image_h_ - 1);
    }
    // The arrow: wipe it where it was, draw it where it is.
    arrow_wanted_ = showing_graphics_ && PcPointerVisible(pc);
    arrow_want_x_ = pc.mouse.x;
    arrow_want_y_ = pc.mouse.y;
    const bool moved = arrow_want_x_ != arrow_x_ || arrow_want_y_ != arrow_y_;
    if (arrow_drawn_ && (!arrow_wanted_ || moved)) MarkArrowRows(arrow_y_);
    if (arrow_wanted_ && (!arrow_drawn_ || moved)) MarkArrowRows(arrow_want_y_);
}

void WindowFrontEnd::ConvertGraphicsRows(const VirtualPC& pc, int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, image_h_ - 1);
    if (top > bottom || pc.screen.pixels.size() < image_.size()) return;
    const size_t begin = static_cast<size_t>(top) * image_w_;
    const size_t end = static_cast<size_t>(bottom + 1) * image_w_;
    const uint8_t* in = pc.screen.pixels.data();
    uint32_t* out = image_.data();
    for (size_t i = begin; i < end; ++i) out[i] = palette_[in[i] & 15];
}

void WindowFrontEnd::RenderConsole(const VirtualPC& pc) {
    for (int y = 0; y < kConsoleImageH; ++y) {
        RenderConsoleRow(pc.console, y, kConsoleInk, kConsolePaper,
                         image_.data() + static_cast<size_t>(y) * image_w_);
    }
}

uint32_t WindowFrontEnd::MillisecondsToNextFrame() const {
    const uint64_t since = SDL_GetTicks64() - last_present_ms_;
    return since >= kFrameMs ? 1 : static_cast<uint32_t>(kFrameMs - since);
}

void WindowFrontEnd::PresentIfDue(VirtualPC& pc) {
    CollectChanges(pc);
    if (!PresentPending()) return;
    const uint64_t now = SDL_GetTicks64();
    if (now - last_present_ms_ < kFrameMs) return;
    if (!UpdateGeometry()) return;
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return;
    if (surface_->w != pixels_w_ || surface_->h != pixels_h_) {
        pixels_w_ = 0;  // the surface follows a resize we have not heard of yet
        if (!UpdateGeometry()) return;
    }
    if (full_redraw_) MarkRows(0, image_h_ - 1);
    DrawPendingRows();
    last_present_ms_ = now;
}

void WindowFrontEnd::DrawPendingRows() {
    // Draw into a 32-bit shadow when the window's own surface has another
    // format; SDL converts while copying it over.
    SDL_Surface* target = surface_;
    const bool direct = surface_->format->format == SDL_PIXELFORMAT_XRGB8888;
    if (!direct) {
        if (shadow_ == nullptr || shadow_->w != surface_->w || shadow_->h != surface_->h) {
            if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
            shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32,
                                                     SDL_PIXELFORMAT_XRGB8888);
            if (shadow_ == nullptr) return;
            full_redraw_ = true;
        }
        target = shadow_;
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    const bool whole = full_redraw_;
    if (whole) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));

    std::vector<SDL_Rect> rects;
    auto* base = static_cast<uint8_t*>(target->pixels);
    int y = 0;
    int drawn_to = -1;  // picture rows up to this one are done
    while (y < image_h_) {
        if (!row_pending_[static_cast<size_t>(y)]) {
            ++y;
            continue;
        }
        const int run_top = y;
        while (y < image_h_ && row_pending_[static_cast<size_t>(y)]) {
            row_pending_[static_cast<size_t>(y)] = 0;
            ++y;
        }
        // Every picture row a changed screen row takes part in.
        const int out_top =
            std::max(row_taps_.used_from[static_cast<size_t>(run_top)], drawn_to + 1);
        const int out_bottom = row_taps_.used_to[static_cast<size_t>(y - 1)];
        for (int r = out_top; r <= out_bottom; ++r) DrawPictureRow(r, base, target->pitch);
        if (out_bottom >= out_top) {
            drawn_to = out_bottom;
            rects.push_back({geometry_.out_x, geometry_.out_y + out_top, geometry_.out_w,
                             out_bottom - out_top + 1});
        }
    }
    any_row_pending_ = false;
    arrow_drawn_ = arrow_wanted_;
    arrow_x_ = arrow_want_x_;
    arrow_y_ = arrow_want_y_;
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

    if (!direct) {
        if (whole) {
            SDL_BlitSurface(shadow_, nullptr, surface_, nullptr);
        } else {
            for (SDL_Rect rect : rects) SDL_BlitSurface(shadow_, &rect, surface_, &rect);
        }
    }
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
    full_redraw_ = false;
}

// Image row y as shown, with the arrow laid over it when it crosses it.
const uint32_t* WindowFrontEnd::ShownImageRow(int y, int slot) {
    const uint32_t* source = image_.data() + static_cast<size_t>(y) * image_w_;
    const int offset = y - arrow_want_y_;
    if (!arrow_wanted_ || offset < 0 || offset >= ArrowScreenRows(image_h_)) return source;
    if (row_scratch_.size() <= static_cast<size_t>(slot)) row_scratch_.resize(slot + 1);
    std::vector<uint32_t>& scratch = row_scratch_[static_cast<size_t>(slot)];
    scratch.assign(source, source + image_w_);
    OverlayArrowOnRow(scratch.data(), image_w_, image_h_, y, arrow_want_x_, arrow_want_y_,
                      kArrowOutlineRgb, kArrowBodyRgb);
    return scratch.data();
}

void WindowFrontEnd::DrawPictureRow(int out_row, uint8_t* base, int pitch) {
    const size_t at = static_cast<size_t>(out_row);
    const int count = row_taps_.count[at];
    row_sources_.resize(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        row_sources_[static_cast<size_t>(k)] = ShownImageRow(row_taps_.first[at] + k, k);
    }
    auto* out =
        reinterpret_cast<uint32_t*>(base + static_cast<size_t>(geometry_.out_y + out_row) * pitch) +
        geometry_.out_x;
    BlendPictureRow(row_sources_.data(), row_taps_.weight.data() + row_taps_.offset[at], count,
                    column_taps_, &blend_scratch_, out);
}
