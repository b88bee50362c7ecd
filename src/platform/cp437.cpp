// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 against Unicode at run time: the console writes UTF-8 and
// scripts name on-screen texts in UTF-8.
#include "platform/cp437.h"

#include <string>

#include "platform/pc.h"

const char* Cp437ToUtf8(uint8_t code) {
    return kCp437Utf8[code].data();
}

bool Utf8ToCp437(const std::string& utf8, std::string* cp437) {
    std::string result;
    for (size_t at = 0; at < utf8.size();) {
        const size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8[at]));
        if (length == 0 || at + length > utf8.size()) return false;
        const int code = Cp437OfCharacter(std::string_view(utf8).substr(at, length));
        if (code < 0) return false;
        result += static_cast<char>(code);
        at += length;
    }
    *cp437 = std::move(result);
    return true;
}
