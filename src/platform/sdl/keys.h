// SPDX-License-Identifier: GPL-2.0-or-later
// Host keys to the DOS key codes the program reads: characters as themselves
// (they arrive as text input), control keys as their codes, and the extended
// keys as 0 followed by the scan code.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

struct DosKey {
    enum Kind { kNone, kCharacter, kExtended } kind = kNone;
    uint8_t code = 0;  // the character, or the scan code of an extended key
};

// A key press that text input does not deliver: Enter, Escape, Backspace, Tab,
// the cursor block, function keys, and the keypad's cursor keys when Num Lock
// is off. Printable characters give kNone here: they come as text.
DosKey DosKeyForKeyDown(const SDL_Keysym& keysym);

// Code page 437 bytes of typed text; characters the code page lacks are dropped.
std::string DosCharactersForText(const char* utf8);
