// SPDX-License-Identifier: GPL-2.0-or-later
// The virtual PC: one record that owns everything the program sees of its
// machine -- the screen, the pointer, the keyboard, the text console, the
// speaker -- and the functions front ends use to feed it and to show it.
//
// The program never includes this header; it reaches the PC only through the
// free functions of bgi.h and dos.h, which act on the current PC. Front ends
// (sdl/, headless/) and tests include it.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/dos.h"

struct FrontEnd;
class JournalRecorder;
class JournalPlayer;

constexpr int kScreenMaxWidth = 640;
constexpr int kScreenMaxHeight = 480;
constexpr int kConsoleColumns = 80;
constexpr int kConsoleRows = 25;
constexpr int kFontWidth = 8;
constexpr int kFontHeight = 8;

// The graphics screen: one byte a pixel holding a palette number.
struct ScreenState {
    bool graphics = false;  // a graphics mode is active (else the text console shows)
    int driver = 0;
    int mode = 0;
    int width = 0;  // pixels; 0 in text mode
    int height = 0;
    int max_color = 0;            // 15 or 1
    std::vector<uint8_t> pixels;  // width * height, row by row
    int dirty_top = INT_MAX;      // rows changed since the front end last took them,
    int dirty_bottom = -1;        // dirty_top > dirty_bottom when none
    uint32_t mode_serial = 0;     // grows at every initgraph/closegraph
};

// The graphics library's drawing state.
struct GraphicsState {
    int view_left = 0, view_top = 0, view_right = 0, view_bottom = 0;  // screen pixels
    int view_clip = 1;
    int cp_x = 0, cp_y = 0;  // current position, viewport-relative
    int color = 0;
    int bk_color = 0;
    int write_mode = 0;  // COPY_PUT or XOR_PUT, lines only
    int fill_pattern = 1;
    int fill_color = 0;
    int text_horiz = 0;  // LEFT_TEXT, CENTER_TEXT, RIGHT_TEXT
    int text_vert = 2;   // TOP_TEXT or BOTTOM_TEXT
    int graph_result = 0;
};

// One text drawn on the graphics screen, kept so scripts can click it by name.
struct DrawnText {
    std::string text;                              // code page 437 bytes as drawn
    int left = 0, top = 0, right = 0, bottom = 0;  // screen pixels, edges included
    int color = 0;
    uint64_t serial = 0;  // grows with every text drawn
};

// The DOS mouse driver's state.
struct MouseState {
    bool driver_present = true;
    int x = 0, y = 0;       // screen pixels, always inside the screen
    int hide_counter = -1;  // visible only at 0; never above 0
    bool down[2] = {false, false};
    int presses[2] = {0, 0};               // presses since the last query of that button
    int reported_x = -1, reported_y = -1;  // what the last position query answered
};

struct ConsoleState {
    uint8_t cells[kConsoleRows][kConsoleColumns];  // code page 437 characters
    int row = 0, col = 0;                          // cursor
    uint32_t serial = 0;                           // grows at every change
};

struct VirtualPC {
    FrontEnd* front_end = nullptr;  // null: no input ever comes, time stands still
    uint32_t video_id = 0x0505;     // what display identification reports (VGA)

    ScreenState screen;
    GraphicsState gfx;
    MouseState mouse;
    std::deque<uint8_t> keys;  // DOS key codes; extended keys as 0 then the scan code
    ConsoleState console;
    unsigned tone_hz = 0;       // 0 = silent
    long disk_bytes_left = -1;  // what DosWrite may still write; negative: no limit

    std::vector<DrawnText> texts;
    uint64_t next_text_serial = 1;

    // Consecutive input queries that found nothing new. Front ends read it to
    // tell a program waiting for the user from one that is busy.
    int idle_polls = 0;
    // The program waits for a key and nothing else (a typed answer, the title
    // page, the mode letter): a front end may hand it keys it would otherwise
    // leave to the host.
    bool reading_keys = false;

    // Input queries made so far: where in the program's run each input arrived.
    uint64_t input_queries = 0;
    // When set, every input the front end feeds and every answer of the file
    // layer is written down, so the session can be played again (journal.h).
    JournalRecorder* journal = nullptr;
    // When set, the file layer answers from this journal instead of the disk.
    JournalPlayer* replay = nullptr;
    // Lines the platform has to tell the user: shown at the foot of the text
    // console when the program first waits there for a key (the title page).
    std::vector<std::string> console_notice;

    VirtualPC();
};

// The PC the program's calls act on. A built-in one serves until a front end
// installs its own.
VirtualPC& CurrentPC();
// Makes pc current (null: the built-in one) and returns the previous one.
VirtualPC* InstallPC(VirtualPC* pc);

// Display configurations by the names korvel-replay accepts: vga, ega, mcga,
// cga, mono, vga+mono. False for an unknown name.
bool VideoIdForName(const std::string& name, uint32_t* video_id);

// --- What front ends feed in ---------------------------------------------------
// Pointer position in screen pixels; clamped to the screen.
void PcMovePointer(VirtualPC& pc, int x, int y);
// Button 0 left, 1 right. Every press is counted, even between two polls.
void PcPressButton(VirtualPC& pc, int button);
void PcReleaseButton(VirtualPC& pc, int button);
// A character (code page 437 byte), or an extended key by its scan code.
void PcPushKey(VirtualPC& pc, uint8_t code);
void PcPushExtendedKey(VirtualPC& pc, uint8_t scan_code);

// --- What front ends show ------------------------------------------------------
// The driver's arrow is drawn over the picture exactly when this is true.
bool PcPointerVisible(const VirtualPC& pc);
// Rows changed since the last call, and marks them clean. False when none.
bool PcTakeDirtyRows(VirtualPC& pc, int* top, int* bottom);
// 0xRRGGBB of a palette number in the current mode (2-colour modes: 0 black,
// 1 white).
uint32_t PcPaletteRgb(const VirtualPC& pc, int color);
// The text console as UTF-8 lines, trailing blanks dropped.
std::string PcConsoleText(const VirtualPC& pc);

// --- Helpers shared by front ends and tools ----------------------------------
// UTF-8 of one code page 437 character (box-drawing characters as themselves).
const char* Cp437ToUtf8(uint8_t code);
// Code page 437 bytes of UTF-8 text; false when a character has no equivalent.
bool Utf8ToCp437(const std::string& utf8, std::string* cp437);

// Finds the most recently drawn text still on the screen that equals text
// (blanks at both ends ignored), or else the only one that contains it.
// Returns null when none (or several contain it); *ambiguous tells which.
const DrawnText* PcFindText(const VirtualPC& pc, const std::string& cp437, bool* ambiguous);
