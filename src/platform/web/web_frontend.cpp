// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_frontend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/pc.h"
#include "platform/sdl/screen_image.h"

// --- The page's side (korvel-page.js) --------------------------------------------

// One event as the page hands it over; the layout is the page's too.
struct WebEventRecord {
    int32_t kind;  // WebEvent::Kind
    int32_t button;
    int32_t mods;
    // The three ints before it put fields at 0, 4 and 8; this fourth int brings fx to offset 16,
    // as the static_assert and the page's HEAPF64 writes expect.
    int32_t unused;
    double fx, fy;
    char key[32];  // UTF-8, NUL-terminated
};
static_assert(offsetof(WebEventRecord, fx) == 16 && offsetof(WebEventRecord, key) == 32,
              "the page writes events at these offsets");

// HEAP32 is indexed in 4-byte units and HEAPF64 in 8-byte units, hence the shifts by 2 and 3.
// stringToUTF8 writes at most 32 bytes, including the terminator. The fourth int is never written.
EM_JS(int, korvel_js_take_event, (WebEventRecord * out), {
    var e = Module.korvelPage.takeEvent();
    if (!e) return 0;
    HEAP32[out >> 2] = e.kind;
    HEAP32[(out + 4) >> 2] = e.button | 0;
    HEAP32[(out + 8) >> 2] = e.mods | 0;
    HEAPF64[(out + 16) >> 3] = e.fx || 0;
    HEAPF64[(out + 24) >> 3] = e.fy || 0;
    stringToUTF8(e.key || "", out + 32, 32);
    return 1;
});

// EM_ASYNC_JS suspends the C++ call until the page's promise settles, so a wait here blocks the
// program but not the browser.
EM_ASYNC_JS(void, korvel_js_wait, (int ms, int for_input),
            { await Module.korvelPage.wait(ms, for_input != 0); });

EM_JS(void, korvel_js_picture, (const void* rgba, int w, int h, int top, int bottom),
      { Module.korvelPage.picture(rgba, w, h, top, bottom); });

EM_JS(void, korvel_js_arrow,
      (int visible, int x, int y, const void* rgba, int w, int h, int screen_w, int screen_h),
      { Module.korvelPage.arrow(visible != 0, x, y, rgba, w, h, screen_w, screen_h); });

EM_JS(void, korvel_js_place_pointer, (int x, int y, int w, int h),
      { Module.korvelPage.placePointer(x, y, w, h); });

EM_JS(void, korvel_js_flush, (), { Module.korvelPage.drawNow(); });

EM_JS(void, korvel_js_tone, (int hz), { Module.korvelPage.tone(hz); });

EM_JS(void, korvel_js_bell, (), { Module.korvelPage.bell(); });

EM_JS(void, korvel_js_status, (int color, const char* utf8),
      { Module.korvelPage.status(color, UTF8ToString(utf8)); });

namespace {

// Waiting for the user with nothing to show: input ends the wait at once; the
// timeout only bounds it.
constexpr uint32_t kIdleWaitMs = 1000;
// A busy program still lets the page draw and take events this often.
constexpr uint64_t kBusyYieldMs = 16;

constexpr uint32_t kConsoleInk = 0xAAAAAA;  // light grey on black, as the PC's text mode
constexpr uint32_t kConsolePaper = 0x000000;
constexpr uint32_t kTransparent = 0;

// 0xRRGGBB as the bytes R, G, B, A of a canvas pixel (little-endian memory).
uint32_t CanvasPixel(uint32_t rgb) {
    // The byte order is swapped: 0x112233 becomes 0xFF332211, which little-endian memory stores as
    // 11 22 33 FF, that is R, G, B and an opaque A.
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

std::string Utf8Of(const std::string& cp437) {
    std::string utf8;
    // Each CP437 byte is converted on its own, so the UTF-8 result can be longer than the input.
    for (char c : cp437) utf8 += Cp437ToUtf8(static_cast<uint8_t>(c));
    return utf8;
}

}  // namespace

// --- Turns -------------------------------------------------------------------

void WebFrontEnd::Pump(VirtualPC& pc, bool idle) {
    // Input is taken before changes are collected, so the picture sent to the page already
    // reflects this turn's input.
    TakePageEvents(pc, false);
    CollectChanges(pc);
    if (leaving_) return;
    // A program that is not waiting for the user gets no timed wait, only the short yield that
    // lets the page run.
    if (!turns_.WaitsForTheUser(pc, idle)) {
        YieldIfBusy();
        return;
    }
    // Events still queued after TakeTurn get the next turn instead of a wait of up to kIdleWaitMs.
    if (!input_.Empty()) return;  // more input waits for the next turn
    Yield(kIdleWaitMs, true);
    TakePageEvents(pc, false);
    CollectChanges(pc);
}

void WebFrontEnd::Delay(VirtualPC& pc, uint32_t ms) {
    FrontEndTurns::Delay(
        ms, [this] { return NowMs(); },
        [this, &pc] {
            // The program reads no input while it waits: keep it, in order,
            // for the turns after the delay.
            TakePageEvents(pc, true);
            CollectChanges(pc);
            return !leaving_;
        },
        [this](uint32_t wait) { Yield(wait, false); });
}

uint64_t WebFrontEnd::NowMs() {
    // emscripten_get_now returns fractional milliseconds; the cast truncates them.
    return static_cast<uint64_t>(emscripten_get_now());
}

void WebFrontEnd::StartTone(VirtualPC&, unsigned hz) {
    korvel_js_tone(static_cast<int>(hz));
}

void WebFrontEnd::StopTone(VirtualPC&) {
    korvel_js_tone(0);
}

void WebFrontEnd::Bell(VirtualPC&) {
    korvel_js_bell();
}

void WebFrontEnd::StatusReported(VirtualPC&, int color, const std::string& text) {
    korvel_js_status(color, Utf8Of(text).c_str());
}

void WebFrontEnd::WarpPointer(VirtualPC& pc, int x, int y) {
    // Both callees take the screen size, so a placement made before the screen has a positive size
    // is dropped.
    if (pc.screen.width <= 0 || pc.screen.height <= 0) return;
    input_.PointerPlaced(x, y, pc.screen.width, pc.screen.height);
    korvel_js_place_pointer(x, y, pc.screen.width, pc.screen.height);
}

void WebFrontEnd::PresentNow(VirtualPC& pc) {
    CollectChanges(pc);
    // Any pending rows are sent first, so the page draws the current picture.
    korvel_js_flush();
}

void WebFrontEnd::TakePageEvents(VirtualPC& pc, bool hold_input) {
    WebEventRecord record;
    while (korvel_js_take_event(&record) != 0) {
        WebEvent event;
        event.kind = static_cast<WebEvent::Kind>(record.kind);
        event.button = record.button;
        event.mods = record.mods;
        event.fx = record.fx;
        event.fy = record.fy;
        // This forces termination even if the record's key holds no NUL.
        record.key[sizeof record.key - 1] = '\0';
        event.key = record.key;
        input_.Push(event);
    }
    // With hold_input, events stay queued in input_. Otherwise one turn's worth is taken, and
    // turns_ hears of it only when something was taken.
    if (!hold_input && input_.TakeTurn(pc)) turns_.InputTaken();
}

void WebFrontEnd::Yield(uint32_t ms, bool for_input) {
    korvel_js_wait(static_cast<int>(ms), for_input ? 1 : 0);
    // The time is stamped after the wait, so YieldIfBusy measures the time spent running since the
    // page last ran.
    last_yield_ms_ = NowMs();
}

void WebFrontEnd::YieldIfBusy() {
    // For example, with the last yield at 1000 ms and now at 1016 ms, a zero-length yield lets the
    // page draw and queue events.
    if (NowMs() - last_yield_ms_ >= kBusyYieldMs) Yield(0, false);
}

// --- Presenting ----------------------------------------------------------------

void WebFrontEnd::SyncMode(const VirtualPC& pc) {
    // The image is rebuilt only on a switch between graphics and console, a new mode serial, or
    // the first call, when image_ is empty.
    if (pc.screen.graphics == showing_graphics_ && pc.screen.mode_serial == mode_serial_seen_ &&
        !image_.empty()) {
        return;
    }
    // A graphics mode with no size is shown as the console.
    showing_graphics_ = pc.screen.graphics && pc.screen.width > 0 && pc.screen.height > 0;
    mode_serial_seen_ = pc.screen.mode_serial;
    image_w_ = showing_graphics_ ? pc.screen.width : kConsoleImageW;
    image_h_ = showing_graphics_ ? pc.screen.height : kConsoleImageH;
    image_.assign(static_cast<size_t>(image_w_) * image_h_, CanvasPixel(0));
    for (int c = 0; c < 16; ++c) palette_[c] = CanvasPixel(PcPaletteRgb(pc, c));
    // This makes the next CollectChanges render the console again, unless the console's serial is
    // itself UINT32_MAX.
    console_serial_seen_ = UINT32_MAX;
    full_convert_ = showing_graphics_;
    BuildArrowSprite();
    // INT_MIN defeats UpdateArrow's early return, so the newly built sprite is sent.
    arrow_x_ = arrow_y_ = INT_MIN;  // the page hears of the arrow again
}

void WebFrontEnd::CollectChanges(VirtualPC& pc) {
    SyncMode(pc);
    int top = 0, bottom = -1;
    if (showing_graphics_) {
        const bool changed = PcTakeDirtyRows(pc, &top, &bottom);
        // After a mode change the whole screen is converted once, whatever rows were reported
        // dirty.
        if (full_convert_) {
            top = 0;
            bottom = image_h_ - 1;
            full_convert_ = false;
        } else if (!changed) {
            bottom = -1;
        }
        // The reported range is clamped to the image rows before they are converted and scaled.
        top = std::max(top, 0);
        bottom = std::min(bottom, image_h_ - 1);
        ConvertGraphicsRows(pc, top, bottom);
    } else if (pc.console.serial != console_serial_seen_) {
        console_serial_seen_ = pc.console.serial;
        RenderConsole(pc);
        top = 0;
        bottom = image_h_ - 1;
    }
    int out_top = 0, out_bottom = -1;
    if (ScaleRows(top, bottom, &out_top, &out_bottom) && out_top <= out_bottom) {
        korvel_js_picture(view_.data(), view_w_, view_h_, out_top, out_bottom);
    }
    UpdateArrow(pc);
}

bool WebFrontEnd::ScaleRows(int top, int bottom, int* out_top, int* out_bottom) {
    if (view_want_w_ <= 0 || view_want_h_ <= 0 || image_.empty()) return false;
    // Any change of view or image size rebuilds both sets of taps and rescales every image row.
    if (view_want_w_ != view_w_ || view_want_h_ != view_h_ || row_taps_.source != image_h_ ||
        column_taps_.source != image_w_ || row_taps_.out != view_want_h_) {
        view_w_ = view_want_w_;
        view_h_ = view_want_h_;
        view_.assign(static_cast<size_t>(view_w_) * view_h_, CanvasPixel(0));
        row_taps_ = BuildAxisTaps(image_h_, view_h_);
        column_taps_ = BuildAxisTaps(image_w_, view_w_);
        top = 0;
        bottom = image_h_ - 1;
    }
    if (top > bottom) return true;
    *out_top = row_taps_.used_from[static_cast<size_t>(top)];
    *out_bottom = row_taps_.used_to[static_cast<size_t>(bottom)];
    for (int r = *out_top; r <= *out_bottom; ++r) {
        const size_t at = static_cast<size_t>(r);
        const int count = row_taps_.count[at];
        row_sources_.resize(static_cast<size_t>(count));
        // Each touched picture row is rebuilt from all of its screen rows, including unchanged
        // neighbours.
        for (int k = 0; k < count; ++k) {
            row_sources_[static_cast<size_t>(k)] =
                image_.data() + static_cast<size_t>(row_taps_.first[at] + k) * image_w_;
        }
        uint32_t* out = view_.data() + at * view_w_;
        BlendPictureRow(row_sources_.data(), row_taps_.weight.data() + row_taps_.offset[at], count,
                        column_taps_, &blend_scratch_, out);
        // The blend keeps three channels; canvas pixels are opaque.
        for (int i = 0; i < view_w_; ++i) out[i] |= 0xFF000000u;
    }
    return true;
}

void WebFrontEnd::ConvertGraphicsRows(const VirtualPC& pc, int top, int bottom) {
    // Nothing is converted while the PC's pixel buffer is shorter than the image, so the loop
    // never reads past it.
    if (top > bottom || pc.screen.pixels.size() < image_.size()) return;
    const size_t begin = static_cast<size_t>(top) * image_w_;
    const size_t end = static_cast<size_t>(bottom + 1) * image_w_;
    const uint8_t* in = pc.screen.pixels.data();
    uint32_t* out = image_.data();
    // Masking with 15 keeps the index inside the 16-entry palette.
    for (size_t i = begin; i < end; ++i) out[i] = palette_[in[i] & 15];
}

void WebFrontEnd::RenderConsole(const VirtualPC& pc) {
    for (int y = 0; y < kConsoleImageH; ++y) {
        RenderConsoleRow(pc.console, y, CanvasPixel(kConsoleInk), CanvasPixel(kConsolePaper),
                         image_.data() + static_cast<size_t>(y) * image_w_);
    }
}

// The arrow at the size it has on this screen, on a transparent ground.
void WebFrontEnd::BuildArrowSprite() {
    // The sprite height follows the image height, which is why SyncMode rebuilds it on every mode
    // change.
    arrow_sprite_h_ = ArrowScreenRows(image_h_);
    arrow_sprite_.assign(static_cast<size_t>(kArrowW) * arrow_sprite_h_, kTransparent);
    for (int y = 0; y < arrow_sprite_h_; ++y) {
        OverlayArrowOnRow(arrow_sprite_.data() + static_cast<size_t>(y) * kArrowW, kArrowW,
                          image_h_, y, 0, 0, CanvasPixel(kArrowOutlineRgb),
                          CanvasPixel(kArrowBodyRgb));
    }
}

void WebFrontEnd::UpdateArrow(const VirtualPC& pc) {
    const bool shown = showing_graphics_ && PcPointerVisible(pc);
    // The position is compared only while the arrow is shown, so moves of a hidden arrow send
    // nothing.
    if (shown == arrow_shown_ && (!shown || (pc.mouse.x == arrow_x_ && pc.mouse.y == arrow_y_)) &&
        arrow_x_ != INT_MIN) {
        return;
    }
    arrow_shown_ = shown;
    arrow_x_ = pc.mouse.x;
    arrow_y_ = pc.mouse.y;
    // The arrow position is sent together with the image size it is measured in.
    korvel_js_arrow(shown ? 1 : 0, arrow_x_, arrow_y_, arrow_sprite_.data(), kArrowW,
                    arrow_sprite_h_, image_w_, image_h_);
}
