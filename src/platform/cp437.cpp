// Code page 437, the PC's character set, against Unicode: the console writes
// UTF-8 and scripts name on-screen texts in UTF-8.
#include <array>
#include <string>
#include <unordered_map>

#include "platform/pc.h"

namespace {

// Codes below 20h are shown as the PC displayed them, not as control codes.
const char* const kCp437Utf8[256] = {
    " ", "☺", "☻",  "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀",  "♪", "♫", "☼",       // 00
    "►", "◄", "↕",  "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟",  "↔", "▲", "▼",       // 10
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",",  "-", ".", "/",       // 20
    "0", "1", "2",  "3", "4", "5", "6", "7", "8", "9", ":", ";", "<",  "=", ">", "?",       // 30
    "@", "A", "B",  "C", "D", "E", "F", "G", "H", "I", "J", "K", "L",  "M", "N", "O",       // 40
    "P", "Q", "R",  "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",       // 50
    "`", "a", "b",  "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",  "m", "n", "o",       // 60
    "p", "q", "r",  "s", "t", "u", "v", "w", "x", "y", "z", "{", "|",  "}", "~", "⌂",       // 70
    "Ç", "ü", "é",  "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î",  "ì", "Ä", "Å",       // 80
    "É", "æ", "Æ",  "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£",  "¥", "₧", "ƒ",       // 90
    "á", "í", "ó",  "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼",  "¡", "«", "»",       // A0
    "░", "▒", "▓",  "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝",  "╜", "╛", "┐",       // B0
    "└", "┴", "┬",  "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠",  "═", "╬", "╧",       // C0
    "╨", "╤", "╥",  "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄",  "▌", "▐", "▀",       // D0
    "α", "ß", "Γ",  "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞",  "φ", "ε", "∩",       // E0
    "≡", "±", "≥",  "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ",  "²", "■", "\u00a0",  // F0
};

const std::unordered_map<std::string, uint8_t>& Utf8ToCp437Table() {
    static const auto table = [] {
        std::unordered_map<std::string, uint8_t> map;
        for (int code = 255; code >= 1; --code) map[kCp437Utf8[code]] = static_cast<uint8_t>(code);
        map["β"] = 0xE1;  // the German sharp s and the Greek beta share a glyph
        map["μ"] = 0xE6;
        map["Ø"] = 0xED;
        map["∅"] = 0xED;
        map["∈"] = 0xEE;
        return map;
    }();
    return table;
}

// Length of the UTF-8 sequence that starts with lead, 0 when lead cannot start one.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

const char* Cp437ToUtf8(uint8_t code) {
    return kCp437Utf8[code];
}

bool Utf8ToCp437(const std::string& utf8, std::string* cp437) {
    std::string result;
    const auto& table = Utf8ToCp437Table();
    for (size_t at = 0; at < utf8.size();) {
        size_t length = SequenceLength(static_cast<unsigned char>(utf8[at]));
        if (length == 0 || at + length > utf8.size()) return false;
        if (length == 1) {
            result += utf8[at];
        } else {
            auto found = table.find(utf8.substr(at, length));
            if (found == table.end()) return false;
            result += static_cast<char>(found->second);
        }
        at += length;
    }
    *cp437 = std::move(result);
    return true;
}
