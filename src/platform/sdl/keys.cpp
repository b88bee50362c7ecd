// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/keys.h"

#include "platform/pc.h"
#include "platform/scan_codes.h"

namespace {

DosKey Character(uint8_t code) {
    return {DosKey::kCharacter, code};
}
DosKey Extended(uint8_t scan) {
    return {DosKey::kExtended, scan};
}

// The keypad's digits move the cursor when Num Lock is off, as on the PC.
DosKey KeypadCursorKey(SDL_Keycode sym) {
    // Only consulted with Num Lock off. Keys outside this set give kNone so the main mapping runs.
    switch (sym) {
        case SDLK_KP_7:
            return Extended(kScanHome);
        case SDLK_KP_8:
            return Extended(kScanUp);
        case SDLK_KP_9:
            return Extended(kScanPgUp);
        case SDLK_KP_4:
            return Extended(kScanLeft);
        case SDLK_KP_6:
            return Extended(kScanRight);
        case SDLK_KP_1:
            return Extended(kScanEnd);
        case SDLK_KP_2:
            return Extended(kScanDown);
        case SDLK_KP_3:
            return Extended(kScanPgDn);
        case SDLK_KP_0:
            return Extended(kScanInsert);
        case SDLK_KP_PERIOD:
            return Extended(kScanDelete);
        default:
            // A default DosKey has kind kNone and code 0.
            return {};
    }
}

}  // namespace

DosKey DosKeyForKeyDown(const SDL_Keysym& keysym) {
    const SDL_Keycode sym = keysym.sym;
    // With Num Lock on, the keypad digits match no case below and give kNone.
    if ((keysym.mod & KMOD_NUM) == 0) {
        const DosKey keypad = KeypadCursorKey(sym);
        if (keypad.kind != DosKey::kNone) return keypad;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        // F1 to F10 are consecutive in both SDL and the scan codes, so F5 gives 0x3B + 4 = 0x3F.
        // F11 and F12 are mapped separately below.
        return Extended(static_cast<uint8_t>(kScanF1 + (sym - SDLK_F1)));
    }
    switch (sym) {
        case SDLK_RETURN:
        // The keypad's Enter gives the same 13 as the main Enter.
        case SDLK_KP_ENTER:
            return Character(13);
        case SDLK_ESCAPE:
            return Character(27);
        case SDLK_BACKSPACE:
            return Character(8);
        case SDLK_TAB:
            return Character(9);
        case SDLK_UP:
            return Extended(kScanUp);
        case SDLK_DOWN:
            return Extended(kScanDown);
        case SDLK_LEFT:
            return Extended(kScanLeft);
        case SDLK_RIGHT:
            return Extended(kScanRight);
        case SDLK_HOME:
            return Extended(kScanHome);
        case SDLK_END:
            return Extended(kScanEnd);
        case SDLK_PAGEUP:
            return Extended(kScanPgUp);
        case SDLK_PAGEDOWN:
            return Extended(kScanPgDn);
        case SDLK_INSERT:
            return Extended(kScanInsert);
        case SDLK_DELETE:
            return Extended(kScanDelete);
        case SDLK_F11:
            return Extended(kScanF11);
        case SDLK_F12:
            return Extended(kScanF12);
        default:
            return {};
    }
}

std::string DosCharactersForText(const char* utf8) {
    std::string out;
    const std::string text(utf8);
    size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[pos]);
        // The byte count is read from the lead byte: below 0x80 one byte, below 0xE0 two, below
        // 0xF0 three, else four.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::string one_cp437;
        // Converts one character at a time, so a character the code page lacks is dropped without
        // losing the rest of the text.
        if (Utf8ToCp437(text.substr(pos, length), &one_cp437)) out += one_cp437;
        pos += length;
    }
    return out;
}
