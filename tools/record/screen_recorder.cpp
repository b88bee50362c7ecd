// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen_recorder.h"

#include <algorithm>
#include <cstring>

#include "platform/font8x16.h"
#include "platform/pointer_arrow.h"

namespace {

constexpr int kConsoleCellW = 8;
constexpr int kConsoleCellH = 16;
constexpr uint32_t kConsoleInkRgb = 0xAAAAAA;  // light grey on black, as screenshots have it

// A hundredth of a second, the unit of a GIF's delays, nearest to ms.
uint64_t Hundredths(uint64_t ms) {
    // Rounds half up: 14 ms gives 1 and 15 ms gives 2.
    return (ms + 5) / 10;
}

}  // namespace

ScreenRecorder::ScreenRecorder() : animation_(false) {}

void ScreenRecorder::RenderConsole(const VirtualPC& pc) {
    // The text screen is drawn as a grid of 8 by 16 pixel cells, one font glyph each.
    picture_.width = kConsoleColumns * kConsoleCellW;
    picture_.height = kConsoleRows * kConsoleCellH;
    // Every pixel starts at palette number 0, the background; only set glyph bits get ink.
    picture_.pixels.assign(static_cast<size_t>(picture_.width) * picture_.height, 0);
    const uint8_t ink = PaletteNumberOf(kConsoleInkRgb);
    for (int row = 0; row < kConsoleRows; ++row) {
        for (int col = 0; col < kConsoleColumns; ++col) {
            // The cell's character picks a glyph with one byte per pixel line, whose high bit is
            // the leftmost pixel.
            const uint8_t* glyph = kFont8x16[pc.console.cells[row][col]];
            for (int line = 0; line < kConsoleCellH; ++line) {
                uint8_t* out =
                    &picture_
                         .pixels[static_cast<size_t>(row * kConsoleCellH + line) * picture_.width +
                                 col * kConsoleCellW];
                for (int bit = 0; bit < kConsoleCellW; ++bit)
                    if (glyph[line] & (0x80 >> bit)) out[bit] = ink;
            }
        }
    }
}

// The screen's rows in the 16-colour palette: a 2-colour mode's 1 is white.
void ScreenRecorder::CopyScreenRows(const VirtualPC& pc, int top, int bottom) {
    // A screen whose highest colour is 1 keeps only its low bit, mapped to white or to 0.
    const bool two_colours = pc.screen.max_color == 1;
    const uint8_t white = PaletteNumberOf(0xFFFFFF);
    // The range is clipped to the picture, since arrow rows passed in may fall outside it.
    for (int y = std::max(top, 0); y <= std::min(bottom, picture_.height - 1); ++y) {
        // In graphics mode the picture has the screen's width, so one offset serves both buffers.
        const size_t at = static_cast<size_t>(y) * picture_.width;
        if (two_colours) {
            for (int x = 0; x < picture_.width; ++x)
                picture_.pixels[at + x] = (pc.screen.pixels[at + x] & 1) ? white : 0;
        } else {
            std::memcpy(&picture_.pixels[at], &pc.screen.pixels[at],
                        static_cast<size_t>(picture_.width));
        }
    }
}

void ScreenRecorder::OverlayArrow(int top, int bottom) {
    if (!arrow_) return;
    const uint8_t outline = PaletteNumberOf(kArrowOutlineRgb);
    const uint8_t body = PaletteNumberOf(kArrowBodyRgb);
    for (int y = std::max(top, 0); y <= std::min(bottom, picture_.height - 1); ++y) {
        OverlayArrowOnRow(&picture_.pixels[static_cast<size_t>(y) * picture_.width], picture_.width,
                          picture_.height, y, arrow_x_, arrow_y_, outline, body);
    }
}

bool ScreenRecorder::Update(VirtualPC& pc, int* changed_top, int* changed_bottom) {
    const bool graphics = pc.screen.graphics;
    // The picture is made anew on the first call, on a switch between text and graphics, or when
    // the mode serial moves.
    const bool mode_changed =
        !started_ || graphics != graphics_ || pc.screen.mode_serial != mode_serial_;
    started_ = true;
    graphics_ = graphics;
    mode_serial_ = pc.screen.mode_serial;
    if (!graphics) {
        int ignored_top, ignored_bottom;
        // Dirty rows are taken and dropped here, because the console is redrawn whole whenever its
        // serial changes.
        PcTakeDirtyRows(pc, &ignored_top, &ignored_bottom);
        if (!mode_changed && pc.console.serial == console_serial_) return false;
        console_serial_ = pc.console.serial;
        // No arrow is drawn over text; clearing it makes the arrow count as moved once graphics
        // return with the pointer shown.
        arrow_ = false;
        RenderConsole(pc);
        *changed_top = 0;
        *changed_bottom = picture_.height - 1;
        return true;
    }
    int top = 0, bottom = -1;
    if (mode_changed) {
        picture_.width = pc.screen.width;
        picture_.height = pc.screen.height;
        picture_.pixels.assign(pc.screen.pixels.size(), 0);
        // The dirty rows are taken only to clear them, because a new mode copies every row.
        PcTakeDirtyRows(pc, &top, &bottom);
        top = 0;
        bottom = pc.screen.height - 1;
    } else if (!PcTakeDirtyRows(pc, &top, &bottom)) {
        top = 0;
        bottom = -1;
    }
    // The arrow's rows, where it was and where it is now, are made again too.
    const bool arrow = PcPointerVisible(pc);
    const int rows = ArrowScreenRows(pc.screen.height);
    const bool arrow_moved =
        arrow != arrow_ || (arrow && (pc.mouse.x != arrow_x_ || pc.mouse.y != arrow_y_));
    // Nothing to redo: no row changed, the arrow stayed put and the mode is the same.
    if (bottom < top && !arrow_moved && !mode_changed) return false;
    int changed_from = top, changed_to = bottom;
    // Widens the changed range by from..to, taking it whole while the range is still empty.
    auto also = [&](int from, int to) {
        if (changed_to < changed_from) {
            changed_from = from;
            changed_to = to;
        } else {
            changed_from = std::min(changed_from, from);
            changed_to = std::max(changed_to, to);
        }
    };
    CopyScreenRows(pc, top, bottom);
    // The old arrow's rows are copied again from the screen before arrow_y_ moves, so the arrow is
    // wiped where it was.
    if (arrow_moved && arrow_) {
        CopyScreenRows(pc, arrow_y_, arrow_y_ + rows - 1);
        also(arrow_y_, arrow_y_ + rows - 1);
    }
    arrow_ = arrow;
    arrow_x_ = pc.mouse.x;
    arrow_y_ = pc.mouse.y;
    // The new arrow's rows are copied too, so the overlay below draws over clean pixels.
    if (arrow_moved) {
        CopyScreenRows(pc, arrow_y_, arrow_y_ + rows - 1);
        also(arrow_y_, arrow_y_ + rows - 1);
    }
    if (changed_to < changed_from) return false;
    *changed_top = std::max(changed_from, 0);
    *changed_bottom = std::min(changed_to, picture_.height - 1);
    // CopyScreenRows wiped any arrow in these rows, so it is laid over all of them again.
    OverlayArrow(*changed_top, *changed_bottom);
    return true;
}

void ScreenRecorder::Sample(VirtualPC& pc, uint64_t now_ms) {
    // pending_ equals picture_ between samples, but where Update changes it.
    int top = 0, bottom = -1;
    if (!Update(pc, &top, &bottom)) return;
    const bool same_size =
        have_pending_ && pending_.width == picture_.width && pending_.height == picture_.height;
    // With a pending picture of the same size, only the changed rows can differ from it.
    if (same_size) {
        const size_t from = static_cast<size_t>(top) * picture_.width;
        const size_t count = static_cast<size_t>(bottom - top + 1) * picture_.width;
        if (std::memcmp(&pending_.pixels[from], &picture_.pixels[from], count) == 0) return;
    }
    // The clock reached a later hundredth, so pending_ was shown and becomes a frame;
    // stored_until_cs_ 3 and now_ms 61 give a delay of 6 - 3 = 3.
    if (have_pending_ && Hundredths(now_ms) > Hundredths(pending_ms_)) {
        const uint64_t until = Hundredths(now_ms);
        animation_.AddFrame(pending_, static_cast<int>(until - stored_until_cs_), unstored_top_,
                            unstored_bottom_);
        stored_until_cs_ = until;
        unstored_top_ = top;
        unstored_bottom_ = bottom;
    } else if (have_pending_) {
        unstored_top_ = std::min(unstored_top_, top);
        unstored_bottom_ = std::max(unstored_bottom_, bottom);
    }
    // A picture not yet shown for a hundredth is replaced where it stands.
    if (!have_pending_) stored_until_cs_ = Hundredths(now_ms);
    // Within one hundredth pending_ms_ keeps the time the pending picture first appeared.
    if (!have_pending_ || Hundredths(now_ms) > Hundredths(pending_ms_)) pending_ms_ = now_ms;
    if (same_size) {
        const size_t from = static_cast<size_t>(top) * picture_.width;
        const size_t count = static_cast<size_t>(bottom - top + 1) * picture_.width;
        std::memcpy(&pending_.pixels[from], &picture_.pixels[from], count);
    } else {
        pending_ = picture_;
        unstored_top_ = 0;
        unstored_bottom_ = 1 << 30;
    }
    have_pending_ = true;
}

bool ScreenRecorder::Finish(VirtualPC& pc, uint64_t now_ms, std::string* gif, std::string* error) {
    // Sampling first makes the picture at the end part of the recording.
    Sample(pc, now_ms);
    if (have_pending_) {
        // The max keeps the delay from going negative should now_ms round below where the stored
        // frames end.
        const uint64_t until = std::max(Hundredths(now_ms), stored_until_cs_);
        animation_.AddFrame(pending_, static_cast<int>(until - stored_until_cs_), unstored_top_,
                            unstored_bottom_);
        have_pending_ = false;
    }
    return animation_.Finish(gif, error);
}
