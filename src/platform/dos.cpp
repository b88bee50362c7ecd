// SPDX-License-Identifier: GPL-2.0-or-later
// The DOS side of the virtual PC: the mouse driver's interrupt, the keyboard,
// the 80 x 25 text console, the speaker, delays, display identification and
// the program's end. Every input query gives the front end a turn.
#include "platform/dos.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core_internal.h"
#include "platform/frontend.h"
#include "platform/pc.h"

namespace {

// Every service below acts on whichever virtual PC is current when it is called.
VirtualPC& Pc() {
    return CurrentPC();
}

// Bit 0 is down[0] and bit 1 is down[1], so both buttons held gives 3.
int ButtonBits(const MouseState& mouse) {
    return (mouse.down[0] ? 1 : 0) | (mouse.down[1] ? 2 : 0);
}

// Driver reset leaves the pointer hidden (counter -1) and clears both press counts. It sets the
// reported position to -1 so that the next position query counts as a move. The pointer is
// centred: in text mode that is (320, 100) on the 640 x 200 grid.
void ResetDriver(VirtualPC& pc) {
    MouseState& mouse = pc.mouse;
    mouse.hide_counter = -1;
    mouse.presses[0] = mouse.presses[1] = 0;
    mouse.reported_x = mouse.reported_y = -1;
    int max_x = pc.screen.graphics ? pc.screen.width - 1 : 639;
    int max_y = pc.screen.graphics ? pc.screen.height - 1 : 199;
    PcPlacePointer(pc, (max_x + 1) / 2, (max_y + 1) / 2);
    if (pc.front_end != nullptr) pc.front_end->WarpPointer(pc, mouse.x, mouse.y);
}

// --- Text console ---------------------------------------------------------------

void ScrollUp(ConsoleState& console) {
    // The source and destination rows overlap, hence memmove. The size is the whole grid less one
    // row, so rows 1..24 move up to 0..23.
    std::memmove(console.cells[0], console.cells[1], sizeof console.cells - kConsoleColumns);
    std::memset(console.cells[kConsoleRows - 1], ' ', kConsoleColumns);
}

void NewLine(ConsoleState& console) {
    console.col = 0;
    // Stepping past the last row scrolls instead, and the cursor stays on that row.
    if (++console.row == kConsoleRows) {
        ScrollUp(console);
        console.row = kConsoleRows - 1;
    }
}

void PutConsoleByte(VirtualPC& pc, uint8_t byte) {
    ConsoleState& console = pc.console;
    switch (byte) {
        case '\n':
            NewLine(console);
            break;
        case '\r':
            console.col = 0;
            break;
        case '\b':
            if (console.col > 0) --console.col;
            break;
        case '\a':
            if (pc.front_end != nullptr) pc.front_end->Bell(pc);
            break;
        // The do-while always writes at least one space. From column 3 it writes five spaces to
        // reach column 8; from column 8 it writes eight. Each space counts towards the serial
        // through the recursive call.
        case '\t':
            do {
                PutConsoleByte(pc, ' ');
            } while (console.col % 8 != 0);
            break;
        default:
            console.cells[console.row][console.col] = byte;
            // Column 80 wraps to the next line at once, so col never rests at kConsoleColumns.
            if (++console.col == kConsoleColumns) NewLine(console);
            break;
    }
    // serial goes up on every byte, control bytes included.
    ++console.serial;
}

void WriteConsole(VirtualPC& pc, const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) PutConsoleByte(pc, static_cast<uint8_t>(bytes[i]));
    // The grid is updated first; the front end then gets the raw bytes once per call.
    if (pc.front_end != nullptr && count > 0) pc.front_end->ConsoleOutput(pc, bytes, count);
}

// Code page 437 of UTF-8 text; a character without an equivalent becomes '?'.
std::string NoticeCp437(const std::string& utf8) {
    std::string cp437;
    for (size_t at = 0; at < utf8.size();) {
        // The length comes from the lead byte alone. A stray continuation byte (80h-BFh) counts as
        // one character and turns into '?', as does a sequence cut short at the end of the text.
        size_t length = 1;
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        std::string one;
        cp437 += Utf8ToCp437(utf8.substr(at, length), &one) && one.size() == 1 ? one : "?";
        at += length;
    }
    return cp437;
}

// The platform's notice at the foot of the text console, below what the
// program wrote, leaving its cursor where it is.
void ShowConsoleNotice(VirtualPC& pc) {
    std::vector<std::string> rows;
    for (const std::string& line : pc.console_notice) {
        const std::string text = NoticeCp437(line);
        // The condition at == 0 makes an empty line still take one blank row. A 100-character line
        // gives rows of 80 and 20.
        for (size_t at = 0; at < text.size() || at == 0; at += kConsoleColumns)
            rows.push_back(text.substr(at, kConsoleColumns));
    }
    // The notice is consumed even when none of it fits on screen.
    pc.console_notice.clear();
    ConsoleState& console = pc.console;
    // The notice sits at the bottom of the screen, but never higher than two rows below the
    // cursor. With the cursor on row 20 and 3 rows of notice, it fills rows 22-24. With the cursor
    // on row 23, nothing is shown.
    const int first = std::max(kConsoleRows - static_cast<int>(rows.size()), console.row + 2);
    for (size_t i = 0; i < rows.size() && first + static_cast<int>(i) < kConsoleRows; ++i) {
        uint8_t* cells = console.cells[first + static_cast<int>(i)];
        std::memset(cells, ' ', kConsoleColumns);
        std::memcpy(cells, rows[i].data(), rows[i].size());
    }
    ++console.serial;
}

}  // namespace

void int33(int* ax, int* bx, int* cx, int* dx) {
    VirtualPC& pc = Pc();
    MouseState& mouse = pc.mouse;
    switch (*ax) {
        case 0:  // reset and status
            // With no driver, only AX changes, to 0. With a driver, AX becomes FFFFh and BX
            // reports two buttons.
            if (!mouse.driver_present) {
                *ax = 0;
                return;
            }
            ResetDriver(pc);
            *ax = 0xFFFF;
            *bx = 2;
            return;
        case 1:  // show: never above 0
            if (mouse.hide_counter < 0) ++mouse.hide_counter;
            return;
        case 2:  // hide
            --mouse.hide_counter;
            return;
        case 3: {  // position and button status
            // The front end is told whether the position changed since the last report, and the
            // reported position is then brought up to date.
            bool moved = mouse.x != mouse.reported_x || mouse.y != mouse.reported_y;
            PcPoll(pc, moved);
            mouse.reported_x = mouse.x;
            mouse.reported_y = mouse.y;
            *bx = ButtonBits(mouse);
            *cx = mouse.x;
            *dx = mouse.y;
            return;
        }
        case 4:  // set position
            PcPlacePointer(pc, *cx, *dx);
            if (pc.front_end != nullptr) pc.front_end->WarpPointer(pc, mouse.x, mouse.y);
            return;
        case 5: {  // press data of button BX since its previous query
            int button = *bx;
            // A button number other than 0 or 1 sets BX to 0 and leaves the rest untouched.
            if (button < 0 || button > 1) {
                *bx = 0;
                return;
            }
            PcPoll(pc, mouse.presses[button] > 0);
            *ax = ButtonBits(mouse);
            *bx = mouse.presses[button];
            // The count is reset as it is read, so each press is reported once.
            mouse.presses[button] = 0;
            *cx = mouse.x;
            *dx = mouse.y;
            return;
        }
        default:
            return;
    }
}

int con_kbhit() {
    VirtualPC& pc = Pc();
    PcPoll(pc, !pc.keys.empty());
    return pc.keys.empty() ? 0 : 1;
}

int con_getch() {
    VirtualPC& pc = Pc();
    PcPoll(pc, !pc.keys.empty());
    if (pc.keys.empty()) {
        struct Reading {
            VirtualPC& pc;
            // The guard clears reading_keys on every exit from the wait, including when
            // PlatformStop is thrown.
            explicit Reading(VirtualPC& p) : pc(p) { pc.reading_keys = true; }
            ~Reading() { pc.reading_keys = false; }
            Reading(const Reading&) = delete;
            Reading& operator=(const Reading&) = delete;
        } reading(pc);
        // The pending notice is shown only in text mode and only when the program is about to
        // block for a key.
        if (!pc.console_notice.empty() && !pc.screen.graphics) ShowConsoleNotice(pc);
        while (pc.keys.empty()) {
            if (pc.front_end == nullptr)
                throw PlatformStop(2, "the program waits for a key and no input can come");
            PcPoll(pc, false);
        }
    }
    uint8_t key = pc.keys.front();
    pc.keys.pop_front();
    return key;
}

void con_clrscr() {
    ConsoleState& console = Pc().console;
    std::memset(console.cells, ' ', sizeof console.cells);
    console.row = console.col = 0;
    ++console.serial;
}

void con_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first vsnprintf only measures the length, using a copy because it uses up its va_list.
    // The buffer gets one extra byte for the terminator, which is never sent to the console. An
    // empty result or a format error writes nothing.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        std::string text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        WriteConsole(Pc(), text.data(), static_cast<size_t>(length));
    }
    va_end(args);
}

void con_puts(const char* text) {
    WriteConsole(Pc(), text, std::strlen(text));
}

void con_gets(char* buffer, int size) {
    VirtualPC& pc = Pc();
    int length = 0;
    for (;;) {
        int key = con_getch();
        if (key == 0) {
            // This second read discards the scan code that follows the 0.
            con_getch();  // an extended key means nothing on a typed line
        } else if (key == '\r' || key == '\n') {
            WriteConsole(pc, "\n", 1);
            break;
        } else if (key == '\b') {
            if (length > 0) {
                --length;
                // Backspace, space, backspace erases the echoed character on screen.
                WriteConsole(pc, "\b \b", 3);
            }
        } else if (key >= ' ' && length < size - 1) {
            buffer[length++] = static_cast<char>(key);
            char echo = static_cast<char>(key);
            WriteConsole(pc, &echo, 1);
        }
    }
    // With size 0 nothing is stored, not even the terminator.
    if (size > 0) buffer[length] = '\0';
}

void con_bell() {
    VirtualPC& pc = Pc();
    if (pc.front_end != nullptr) pc.front_end->Bell(pc);
}

void sound(unsigned frequency_hz) {
    VirtualPC& pc = Pc();
    // Repeating the current frequency does nothing, and 0 behaves as nosound. A running tone is
    // stopped before the new one starts. tone_hz is kept even without a front end.
    if (frequency_hz == pc.tone_hz) return;
    if (frequency_hz == 0) return nosound();
    if (pc.tone_hz != 0 && pc.front_end != nullptr) pc.front_end->StopTone(pc);
    pc.tone_hz = frequency_hz;
    if (pc.front_end != nullptr) pc.front_end->StartTone(pc, frequency_hz);
}

void nosound() {
    VirtualPC& pc = Pc();
    if (pc.tone_hz == 0) return;
    pc.tone_hz = 0;
    if (pc.front_end != nullptr) pc.front_end->StopTone(pc);
}

void delay(unsigned milliseconds) {
    VirtualPC& pc = Pc();
    // Without a front end, a delay returns at once.
    if (pc.front_end != nullptr) pc.front_end->Delay(pc, milliseconds);
}

uint32_t PlatformVideoId() {
    return Pc().video_id;
}

void PlatformReportStatus(int colour, const char* text) {
    VirtualPC& pc = Pc();
    if (pc.front_end != nullptr)
        pc.front_end->StatusReported(pc, colour, text != nullptr ? text : "");
}

void ProgramExit(int code) {
    // The exception carries the code up to the front end's entry point; destructors on the way
    // run.
    throw ProgramExitRequest{code};
}
