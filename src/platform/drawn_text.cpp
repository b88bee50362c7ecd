// SPDX-License-Identifier: GPL-2.0-or-later
// The texts drawn on the graphics screen, so a script can click "Save" the way a
// person would: by what is written there. A kept text counts only while it is
// still readable on the screen -- its glyph pixels one colour, the rest of its
// cells another -- so texts painted over by a box or a closed menu drop out and
// come back when a saved image restores them, and an inverted (highlighted)
// entry still counts.
#include <algorithm>
#include <cstring>

#include "platform/core_internal.h"
#include "platform/font8x8.h"

namespace {

// Enough for every text on a screen full of menus; beyond it, texts no longer
// readable are dropped first, then the oldest.
constexpr size_t kMaxKeptTexts = 256;

bool IsBlank(char c) {
    return c == ' ' || c == '\0' || c == static_cast<char>(0xFF);
}

std::string TrimBlanks(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Whether the text still shows: inside its cells every glyph pixel has one
// colour and every other pixel another.
bool StillReadable(const VirtualPC& pc, const DrawnText& drawn) {
    const ScreenState& screen = pc.screen;
    int glyph_color = -1, ground_color = -1;
    for (size_t i = 0; i < drawn.text.size(); ++i) {
        const uint8_t* glyph = kFont8x8[static_cast<uint8_t>(drawn.text[i])];
        int cell_left = drawn.left + static_cast<int>(i) * kFontWidth;
        for (int row = 0; row < kFontHeight; ++row) {
            int y = drawn.top + row;
            if (y < 0 || y >= screen.height) continue;
            for (int col = 0; col < kFontWidth; ++col) {
                int x = cell_left + col;
                if (x < 0 || x >= screen.width) continue;
                int color = screen.pixels[static_cast<size_t>(y) * screen.width + x];
                int& expected = (glyph[row] & (0x80 >> col)) ? glyph_color : ground_color;
                if (expected < 0) expected = color;
                if (color != expected) return false;
            }
        }
    }
    return glyph_color < 0 || ground_color < 0 || glyph_color != ground_color;
}

void DropUnreadable(VirtualPC& pc) {
    std::erase_if(pc.texts, [&](const DrawnText& drawn) { return !StillReadable(pc, drawn); });
}

}  // namespace

void PcRecordText(VirtualPC& pc, const char* text, size_t length, int left, int top, int color) {
    if (length == 0) return;
    int right = left + static_cast<int>(length) * kFontWidth - 1;
    int bottom = top + kFontHeight - 1;
    // A text drawn over the same cells replaces what was there (the pointer
    // coordinates and the status line are rewritten in place all the time).
    auto same_place = std::find_if(pc.texts.begin(), pc.texts.end(), [&](const DrawnText& d) {
        return d.left == left && d.top == top && d.right == right;
    });
    if (same_place != pc.texts.end()) pc.texts.erase(same_place);
    if (pc.texts.size() >= kMaxKeptTexts) DropUnreadable(pc);
    if (pc.texts.size() >= kMaxKeptTexts) pc.texts.erase(pc.texts.begin());
    pc.texts.push_back(
        {std::string(text, length), left, top, right, bottom, color, pc.next_text_serial++});
}

void PcForgetTexts(VirtualPC& pc) {
    pc.texts.clear();
}

const DrawnText* PcFindText(const VirtualPC& pc, const std::string& cp437, bool* ambiguous) {
    *ambiguous = false;
    std::string wanted = TrimBlanks(cp437);
    if (wanted.empty()) return nullptr;
    // Kept in drawing order, so the newest match is the last one.
    for (auto it = pc.texts.rbegin(); it != pc.texts.rend(); ++it) {
        if (TrimBlanks(it->text) == wanted && StillReadable(pc, *it)) return &*it;
    }
    const DrawnText* only = nullptr;
    for (auto it = pc.texts.rbegin(); it != pc.texts.rend(); ++it) {
        if (it->text.find(wanted) == std::string::npos || !StillReadable(pc, *it)) continue;
        if (only != nullptr && TrimBlanks(only->text) != TrimBlanks(it->text)) {
            *ambiguous = true;
            return nullptr;
        }
        if (only == nullptr) only = &*it;
    }
    return only;
}
