// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's input becomes on the virtual PC: keys by the names browsers
// give them, pointer positions as fractions of the picture, and the order in
// which input reaches the program. No browser calls here, so the rules can be
// checked by native tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/pc.h"
#include "platform/scan_codes.h"

// --- Keys --------------------------------------------------------------------

struct WebKey {
    enum Kind {
        kBrowser,     // the browser's own (shortcuts, reload, full screen): not ours
        kCharacters,  // code page 437 bytes, each a key of its own
        kExtended,    // 0 followed by the scan code
    } kind = kBrowser;
    std::string characters;
    uint8_t scan = 0;
};

// Modifier bits as the page reports them.
enum : int {
    kWebModCtrl = 1,
    kWebModAlt = 2,
    kWebModMeta = 4,
    kWebModShift = 8,
};

namespace web_keys {

inline WebKey Characters(std::string bytes) {
    WebKey key;
    key.kind = WebKey::kCharacters;
    key.characters = std::move(bytes);
    return key;
}

inline WebKey Extended(uint8_t scan) {
    WebKey key;
    key.kind = WebKey::kExtended;
    key.scan = scan;
    return key;
}

// Length of the UTF-8 sequence that starts with lead, 0 for a stray byte.
inline size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    if (lead >= 0xE0 && lead < 0xF0) return 3;
    if (lead >= 0xF0 && lead < 0xF5) return 4;
    return 0;
}

}  // namespace web_keys

// The DOS key for a browser key press: `key` is KeyboardEvent.key (a name such
// as "ArrowUp", or the character typed, in UTF-8); mods are kWebMod* bits.
// Ctrl or Alt alone, and Meta, make a command to the browser, so they are left
// to it; Ctrl with Alt is how some keyboards type characters (AltGr). The
// program reads no function key, so F1-F12 stay the browser's (help, reload,
// full screen, developer tools), and so does Shift+Tab, which always takes the
// focus back out of the screen. A character the code page lacks is dropped
// rather than typed wrong.
inline WebKey WebKeyForBrowserKey(const std::string& key, int mods) {
    using namespace web_keys;
    const bool ctrl = (mods & kWebModCtrl) != 0;
    const bool alt = (mods & kWebModAlt) != 0;
    if ((mods & kWebModMeta) != 0 || ctrl != alt) return {};
    if (key == "Tab" && (mods & kWebModShift) != 0) return {};

    static const struct {
        const char* name;
        bool extended;
        uint8_t code;
    } kNamed[] = {
        {"Enter", false, 13},           {"Escape", false, 27},
        {"Backspace", false, 8},        {"Tab", false, 9},
        {"ArrowUp", true, kScanUp},     {"ArrowDown", true, kScanDown},
        {"ArrowLeft", true, kScanLeft}, {"ArrowRight", true, kScanRight},
        {"Home", true, kScanHome},      {"End", true, kScanEnd},
        {"PageUp", true, kScanPgUp},    {"PageDown", true, kScanPgDn},
        {"Insert", true, kScanInsert},  {"Delete", true, kScanDelete},
    };
    for (const auto& named : kNamed) {
        if (key != named.name) continue;
        if (named.extended) return Extended(named.code);
        return Characters(std::string(1, static_cast<char>(named.code)));
    }
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        const int number = std::atoi(key.c_str() + 1);
        if (number >= 1 && number <= 12) return {};
    }
    // One character, as typed.
    if (key.empty() || Utf8Length(static_cast<unsigned char>(key[0])) != key.size()) return {};
    std::string cp437;
    if (!Utf8ToCp437(key, &cp437) || cp437.empty()) return Characters("");
    if (static_cast<unsigned char>(cp437[0]) < 0x20) return Characters("");
    return Characters(cp437);
}

// Whether a key pressed on the screen goes to the program; the browser keeps
// the others. Tab moves the focus on a page, so the program gets it only while
// it reads typed keys (reading_keys); Shift+Tab always leaves, so the screen
// never traps the keyboard.
inline bool WebKeyGoesToProgram(const std::string& key, int mods, bool reading_keys) {
    if (key == "Tab" && !reading_keys) return false;
    return WebKeyForBrowserKey(key, mods).kind != WebKey::kBrowser;
}

// --- Pointer -----------------------------------------------------------------

// The screen pixel under a point of the picture given as a fraction of its
// width or height; points beyond the picture (a drag that left it) are held at
// its edge.
inline int WebPointerPixel(double fraction, int screen_size) {
    if (screen_size <= 0) return 0;
    if (!(fraction > 0.0)) return 0;  // NaN too
    const double pixel = std::floor(fraction * screen_size);
    return static_cast<int>(std::min(pixel, static_cast<double>(screen_size - 1)));
}

// --- Input in order -------------------------------------------------------------

// One thing the user did, as the page passes it on.
struct WebEvent {
    enum Kind { kNone, kMove, kButtonDown, kButtonUp, kKey } kind = kNone;
    int button = 0;             // 0 left, 1 right
    double fx = 0.0, fy = 0.0;  // pointer position as fractions of the picture
    std::string key;            // KeyboardEvent.key
    int mods = 0;
};

// The page's input, waiting to reach the program as a person's actions do:
// one pointer step a turn (a move, or a button going down or up where the
// pointer already is), so a click that came with a move is seen at its place,
// and a press and its release are seen in turns of their own. Keys go in as
// they come. Pointer input means nothing before graphics start.
class WebInputQueue {
  public:
    void Push(const WebEvent& event) { events_.push_back(event); }
    bool Empty() const { return events_.empty(); }
    size_t Size() const { return events_.size(); }
    void Clear() { events_.clear(); }

    // The program put its pointer at screen pixel (x, y). Whatever the user
    // did with the pointer and the program has not yet taken happened before
    // they could see the pointer there: moves from before are void, and a
    // button goes down or up where the pointer now is, as a click does on a
    // PC whose driver was just told where the pointer is.
    void PointerPlaced(int x, int y, int screen_w, int screen_h) {
        if (screen_w <= 0 || screen_h <= 0) return;
        std::erase_if(events_, [](const WebEvent& e) { return e.kind == WebEvent::kMove; });
        for (WebEvent& event : events_) {
            if (event.kind != WebEvent::kButtonDown && event.kind != WebEvent::kButtonUp) continue;
            event.fx = (x + 0.5) / screen_w;
            event.fy = (y + 0.5) / screen_h;
        }
    }

    // Gives the PC what one turn may take. True when anything was taken.
    bool TakeTurn(VirtualPC& pc) {
        Step step = Step::kNone;
        bool took = false;
        while (!events_.empty()) {
            if (!Admit(pc, events_.front(), &step)) break;
            events_.pop_front();
            took = true;
        }
        return took;
    }

  private:
    enum class Step { kNone, kMoved, kButton };

    static bool ShowsGraphics(const VirtualPC& pc) {
        return pc.screen.graphics && pc.screen.width > 0 && pc.screen.height > 0;
    }

    // True when the pointer moved.
    static bool MovePointer(VirtualPC& pc, const WebEvent& event) {
        const int x = WebPointerPixel(event.fx, pc.screen.width);
        const int y = WebPointerPixel(event.fy, pc.screen.height);
        if (x == pc.mouse.x && y == pc.mouse.y) return false;
        PcMovePointer(pc, x, y);
        return true;
    }

    // Takes event into the PC unless this turn has had its pointer step; a
    // button event whose pointer must move first only moves it (and stays).
    bool Admit(VirtualPC& pc, WebEvent& event, Step* step) {
        switch (event.kind) {
            case WebEvent::kKey: {
                const WebKey key = WebKeyForBrowserKey(event.key, event.mods);
                if (key.kind == WebKey::kExtended) PcPushExtendedKey(pc, key.scan);
                for (char c : key.characters) PcPushKey(pc, static_cast<uint8_t>(c));
                return true;
            }
            case WebEvent::kMove:
                if (*step == Step::kButton) return false;
                if (ShowsGraphics(pc) && MovePointer(pc, event)) *step = Step::kMoved;
                return true;
            case WebEvent::kButtonDown:
            case WebEvent::kButtonUp:
                if (!ShowsGraphics(pc) || event.button < 0 || event.button > 1) return true;
                if (*step != Step::kNone) return false;
                if (MovePointer(pc, event)) {
                    // The pointer first gets where the button changed; the
                    // button itself comes in the next turn.
                    *step = Step::kMoved;
                    return false;
                }
                *step = Step::kButton;
                if (event.kind == WebEvent::kButtonDown) {
                    PcPressButton(pc, event.button);
                } else {
                    PcReleaseButton(pc, event.button);
                }
                return true;
            case WebEvent::kNone:
                return true;
        }
        return true;
    }

    std::deque<WebEvent> events_;
};
