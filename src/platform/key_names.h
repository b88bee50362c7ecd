// SPDX-License-Identifier: GPL-2.0-or-later
// Keys by name, as korvel-replay's scripts and the journal of a session write
// them: Enter, Esc, Backspace, Tab, the cursor keys, Ins, Del, Plus, Minus and
// F1..F12. A key is one DOS key code, or 0 followed by an extended key's scan
// code, as the keyboard queue holds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The codes of the named key (letter case ignored); false for an unknown name.
bool DosKeyForName(const std::string& name, std::vector<uint8_t>* codes);

// The name of a character key (Enter, Esc, Backspace, Tab), or null.
const char* NameOfCharacterKey(uint8_t code);
// The name of an extended key by its scan code, or null.
const char* NameOfExtendedKey(uint8_t scan_code);
