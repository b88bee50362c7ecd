// SPDX-License-Identifier: GPL-2.0-or-later
// The rest of the virtual PC's services: the mouse driver's interrupt, the text
// console and keyboard, the speaker, the clock, display identification and the
// way the program ends.
#pragma once

#include <cstdint>

// Mouse driver services: loads AX, BX, CX, DX, runs the service, stores them back.
void int33(int* ax, int* bx, int* cx, int* dx);

// Keyboard: DOS key codes; an extended key arrives as 0 followed by its scan code.
int con_kbhit();  // 1 when a key is waiting (gives the front end a turn)
int con_getch();  // waits for a key, no echo

// Text console (80 x 25).
void con_clrscr();
void con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void con_puts(const char* text);  // no line break added
// Reads a line with echo up to Enter; the text (without the line break) goes into
// buffer, at most size - 1 characters.
void con_gets(char* buffer, int size);
void con_bell();

// Speaker and time.
void sound(unsigned frequency_hz);
void nosound();
void delay(unsigned milliseconds);

// Display identification in the form of the video identification routine: byte 0
// the active subsystem, byte 1 its display, bytes 2 and 3 the other pair.
uint32_t PlatformVideoId();

// Observers for scripted runs: every status-line message is reported here.
void PlatformReportStatus(int colour, const char* text);

// Ends the program with this exit code: unwinds to the front end's entry point.
[[noreturn]] void ProgramExit(int code);

struct ProgramExitRequest {
    int code;
};
