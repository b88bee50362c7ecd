// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc.h"

#include <algorithm>
#include <cstring>

#include "platform/core_internal.h"
#include "platform/frontend.h"
#include "platform/journal.h"

namespace {

// Null while no front end has installed a PC; CurrentPC then falls back to the built-in one.
VirtualPC* current_pc = nullptr;

// A function-local static, so the built-in PC is made on first use and lives until exit.
VirtualPC& BuiltInPC() {
    static VirtualPC pc;
    return pc;
}

// The standard 16-colour EGA/VGA palette.
constexpr uint32_t kPalette16[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Video identification words: byte 0 active subsystem, byte 1 its display,
// bytes 2 and 3 the other pair.
constexpr uint32_t VideoPair(uint32_t subsystem, uint32_t display) {
    // The pair fills the low 16 bits. For example, VideoPair(5, 5) is 0x0505, and "vga+mono"
    // shifts the mono pair up to give 0x01010505.
    return subsystem | display << 8;
}

}  // namespace

// Blank cells, not zero bytes, so an untouched console prints as empty lines and shows spaces in
// pictures.
VirtualPC::VirtualPC() {
    std::memset(console.cells, ' ', sizeof console.cells);
}

VirtualPC& CurrentPC() {
    return current_pc != nullptr ? *current_pc : BuiltInPC();
}

VirtualPC* InstallPC(VirtualPC* pc) {
    VirtualPC* previous = current_pc;
    current_pc = pc;
    return previous;
}

bool VideoIdForName(const std::string& name, uint32_t* video_id) {
    static const struct {
        const char* name;
        uint32_t id;
    } kConfigs[] = {
        {"vga", VideoPair(5, 5)},  {"ega", VideoPair(3, 3)},
        {"mcga", VideoPair(4, 5)}, {"cga", VideoPair(2, 2)},
        {"mono", VideoPair(1, 1)}, {"vga+mono", VideoPair(5, 5) | VideoPair(1, 1) << 16},
    };
    // Names are compared exactly, so "VGA" is unknown and *video_id is left untouched.
    for (const auto& config : kConfigs) {
        if (name == config.name) {
            *video_id = config.id;
            return true;
        }
    }
    return false;
}

// Before graphics start the pointer still lives on a 640 x 200 text screen.
static void PointerLimits(const VirtualPC& pc, int* max_x, int* max_y) {
    *max_x = pc.screen.graphics ? pc.screen.width - 1 : 639;
    *max_y = pc.screen.graphics ? pc.screen.height - 1 : 199;
}

// Clamps without journaling. In text mode, (700, -5) becomes (639, 0).
void PcPlacePointer(VirtualPC& pc, int x, int y) {
    int max_x, max_y;
    PointerLimits(pc, &max_x, &max_y);
    pc.mouse.x = std::clamp(x, 0, max_x);
    pc.mouse.y = std::clamp(y, 0, max_y);
}

// Compares against the position after clamping, so pushing further past an edge writes nothing to
// the journal.
void PcMovePointer(VirtualPC& pc, int x, int y) {
    const int old_x = pc.mouse.x, old_y = pc.mouse.y;
    PcPlacePointer(pc, x, y);
    if (pc.journal != nullptr && (pc.mouse.x != old_x || pc.mouse.y != old_y))
        pc.journal->Moved(pc.input_queries, pc.mouse.x, pc.mouse.y);
}

void PcPressButton(VirtualPC& pc, int button) {
    // Any other button number is ignored and neither counted nor journaled.
    if (button < 0 || button > 1) return;
    pc.mouse.down[button] = true;
    // Counted here, not at a poll, so a press and release that both fall between two polls still
    // register.
    ++pc.mouse.presses[button];
    if (pc.journal != nullptr) pc.journal->Button(pc.input_queries, button, true);
}

void PcReleaseButton(VirtualPC& pc, int button) {
    if (button < 0 || button > 1) return;
    pc.mouse.down[button] = false;
    if (pc.journal != nullptr) pc.journal->Button(pc.input_queries, button, false);
}

void PcPushKey(VirtualPC& pc, uint8_t code) {
    pc.keys.push_back(code);
    // Each journal entry is stamped with the number of input queries made so far, the point in the
    // run where the key arrived.
    if (pc.journal != nullptr) pc.journal->Key(pc.input_queries, code);
}

void PcPushExtendedKey(VirtualPC& pc, uint8_t scan_code) {
    // Two separate queue entries, each journaled on its own, so the queue holds 0 and then the
    // scan code.
    PcPushKey(pc, 0);
    PcPushKey(pc, scan_code);
}

bool PcPointerVisible(const VirtualPC& pc) {
    return pc.screen.graphics && pc.mouse.driver_present && pc.mouse.hide_counter == 0;
}

bool PcTakeDirtyRows(VirtualPC& pc, int* top, int* bottom) {
    // The range is empty while dirty_top > dirty_bottom.
    if (pc.screen.dirty_top > pc.screen.dirty_bottom) return false;
    *top = pc.screen.dirty_top;
    *bottom = pc.screen.dirty_bottom;
    // Resets to the empty sentinel so the next call returns false until rows are marked again.
    pc.screen.dirty_top = INT_MAX;
    pc.screen.dirty_bottom = -1;
    return true;
}

uint32_t PcPaletteRgb(const VirtualPC& pc, int color) {
    // Two-colour modes use only the low bit. Other modes use the low four bits, so colour 17 gives
    // entry 1, 0x0000AA.
    if (pc.screen.max_color == 1) return (color & 1) ? 0xFFFFFF : 0x000000;
    return kPalette16[color & 15];
}

std::string PcConsoleText(const VirtualPC& pc) {
    std::string text;
    for (const auto& row : pc.console.cells) {
        int length = kConsoleColumns;
        while (length > 0 && (row[length - 1] == ' ' || row[length - 1] == 0)) --length;
        for (int col = 0; col < length; ++col) text += Cp437ToUtf8(row[col]);
        text += '\n';
    }
    return text;
}

void PcPoll(VirtualPC& pc, bool found_something) {
    ++pc.input_queries;
    // Reset by any query that found input, otherwise one more in the run of empty queries.
    pc.idle_polls = found_something ? 0 : pc.idle_polls + 1;
    // The flag tells the front end that this query found nothing.
    if (pc.front_end != nullptr) pc.front_end->Pump(pc, !found_something);
    // Whatever the turn fed is written down before the program can act on it.
    if (pc.journal != nullptr) pc.journal->TurnEnded();
}
