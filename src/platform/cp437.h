// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437, the PC's character set, against Unicode. The console writes
// UTF-8, scripts name on-screen texts in UTF-8, and the program's own boxes are
// written as UTF-8 in the source and turned into code page 437 bytes when it is
// compiled ("╔═╗"_cp437), so the picture in the source is the picture on the
// screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Codes below 20h are shown as the PC displayed them, not as control codes.
inline constexpr std::string_view kCp437Utf8[256] = {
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

// Other characters that share a glyph with one of the table's.
struct Cp437Alias {
    std::string_view utf8;
    uint8_t code;
};
inline constexpr Cp437Alias kCp437Aliases[] = {
    {"β", 0xE1},  // the German sharp s and the Greek beta
    {"μ", 0xE6}, {"Ø", 0xED}, {"∅", 0xED}, {"∈", 0xEE},
};

// Length of the UTF-8 sequence that starts with lead, 0 when lead cannot start one.
constexpr size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// The code page 437 byte of one UTF-8 character (a whole sequence), or -1 when
// the character has none. Plain ASCII is itself.
constexpr int Cp437OfCharacter(std::string_view utf8) {
    if (utf8.size() == 1 && static_cast<unsigned char>(utf8[0]) < 0x80) {
        return static_cast<unsigned char>(utf8[0]);
    }
    for (int code = 1; code <= 255; ++code) {
        if (kCp437Utf8[code] == utf8) return code;
    }
    for (const Cp437Alias& alias : kCp437Aliases) {
        if (alias.utf8 == utf8) return alias.code;
    }
    return -1;
}

namespace cp437_detail {

// A string literal as a template argument.
template <size_t N>
struct Utf8Literal {
    char bytes[N]{};
    constexpr Utf8Literal(const char (&text)[N]) {
        for (size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
};

template <size_t N>
struct Cp437Bytes {
    char text[N]{};  // never longer than the UTF-8 it came from
};

template <Utf8Literal utf8>
constexpr auto Convert() {
    constexpr size_t n = sizeof utf8.bytes;
    Cp437Bytes<n> out;
    size_t used = 0;
    for (size_t at = 0; at + 1 < n;) {
        const size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8.bytes[at]));
        if (length == 0 || at + length >= n) throw "not UTF-8";
        const int code = Cp437OfCharacter(std::string_view(utf8.bytes + at, length));
        if (code < 0) throw "a character code page 437 does not have";
        out.text[used++] = static_cast<char>(code);
        at += length;
    }
    return out;
}

template <Utf8Literal utf8>
inline constexpr auto kConverted = Convert<utf8>();

}  // namespace cp437_detail

// "text"_cp437: the literal's code page 437 bytes, made by the compiler; a
// character without a place in code page 437 stops the build.
template <cp437_detail::Utf8Literal utf8>
constexpr const char* operator""_cp437() {
    return cp437_detail::kConverted<utf8>.text;
}
