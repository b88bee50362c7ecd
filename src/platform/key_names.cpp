// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/key_names.h"

#include <cctype>
#include <cstring>

#include "platform/scan_codes.h"

namespace {

// One entry of the key table: a nonzero code makes it a character key, and a zero code means the
// key is named by scan_code instead.
struct KeyName {
    const char* name;
    uint8_t code;       // the character, or 0 for an extended key
    uint8_t scan_code;  // extended keys only
};

// F2 to F10 take consecutive scan codes after F1, while F11 and F12 have constants of their own;
// each lookup below returns the first entry that matches.
constexpr KeyName kKeyNames[] = {
    {"Enter", 13, 0},        {"Esc", 27, 0},           {"Backspace", 8, 0},
    {"Tab", 9, 0},           {"Up", 0, kScanUp},       {"Down", 0, kScanDown},
    {"Left", 0, kScanLeft},  {"Right", 0, kScanRight}, {"Home", 0, kScanHome},
    {"End", 0, kScanEnd},    {"PgUp", 0, kScanPgUp},   {"PgDn", 0, kScanPgDn},
    {"Ins", 0, kScanInsert}, {"Del", 0, kScanDelete},  {"Plus", '+', 0},
    {"Minus", '-', 0},       {"F1", 0, kScanF1},       {"F2", 0, kScanF1 + 1},
    {"F3", 0, kScanF1 + 2},  {"F4", 0, kScanF1 + 3},   {"F5", 0, kScanF1 + 4},
    {"F6", 0, kScanF1 + 5},  {"F7", 0, kScanF1 + 6},   {"F8", 0, kScanF1 + 7},
    {"F9", 0, kScanF1 + 8},  {"F10", 0, kScanF1 + 9},  {"F11", 0, kScanF11},
    {"F12", 0, kScanF12},
};

// Lengths are compared first, so the loop never reads past the end of b; each byte is cast to
// unsigned char before tolower.
bool SameNameIgnoringCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// On a match, a character key gives one byte ("esc" gives {27}) and an extended key gives a 0 then
// its scan code ("up" gives {0, kScanUp}); with no match, *codes is left as it was.
bool DosKeyForName(const std::string& name, std::vector<uint8_t>* codes) {
    for (const KeyName& key : kKeyNames) {
        if (!SameNameIgnoringCase(name, key.name)) continue;
        if (key.code != 0) {
            *codes = {key.code};
        } else {
            *codes = {0, key.scan_code};
        }
        return true;
    }
    return false;
}

const char* NameOfCharacterKey(uint8_t code) {
    // Plus and Minus are printable: they are written as themselves.
    for (const KeyName& key : kKeyNames)
        if (key.code == code && code < ' ') return key.name;
    return nullptr;
}

// Only extended entries are searched, so a scan code with no entry gives null.
const char* NameOfExtendedKey(uint8_t scan_code) {
    for (const KeyName& key : kKeyNames)
        if (key.code == 0 && key.scan_code == scan_code) return key.name;
    return nullptr;
}
