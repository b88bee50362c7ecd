// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's input becomes for the program: browser keys as DOS key
// codes (and which keys the browser keeps), pointer fractions as screen
// pixels, and input reaching the program one pointer step a turn.

#include "platform/web/web_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace {

struct KeyCase {
    const char* key;
    int mods;
    WebKey::Kind kind;
    std::string characters;  // code page 437
    int scan;
};

TEST(WebKeys, BrowserKeysBecomeDosKeys) {
    const KeyCase kCases[] = {
        {"Enter", 0, WebKey::kCharacters, "\r", 0},
        {"Escape", 0, WebKey::kCharacters, "\x1b", 0},
        {"Backspace", 0, WebKey::kCharacters, "\b", 0},
        {"Tab", 0, WebKey::kCharacters, "\t", 0},
        {"ArrowUp", 0, WebKey::kExtended, "", 0x48},
        {"ArrowDown", 0, WebKey::kExtended, "", 0x50},
        {"ArrowLeft", 0, WebKey::kExtended, "", 0x4B},
        {"ArrowRight", 0, WebKey::kExtended, "", 0x4D},
        {"Home", 0, WebKey::kExtended, "", 0x47},
        {"End", 0, WebKey::kExtended, "", 0x4F},
        {"PageUp", 0, WebKey::kExtended, "", 0x49},
        {"PageDown", 0, WebKey::kExtended, "", 0x51},
        {"Insert", 0, WebKey::kExtended, "", 0x52},
        {"Delete", 0, WebKey::kExtended, "", 0x53},
        {"v", 0, WebKey::kCharacters, "v", 0},
        {"V", 0, WebKey::kCharacters, "V", 0},
        {"+", 0, WebKey::kCharacters, "+", 0},  // the grey plus too
        {" ", 0, WebKey::kCharacters, " ", 0},
        {"\xC3\xA9", 0, WebKey::kCharacters, "\x82", 0},               // é in code page 437
        {"@", kWebModCtrl | kWebModAlt, WebKey::kCharacters, "@", 0},  // typed with AltGr
        // Typed, but not in the code page: taken from the browser, typed as nothing.
        {"\xE2\x82\xAC", 0, WebKey::kCharacters, "", 0},  // €
    };
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.key);
        const WebKey key = WebKeyForBrowserKey(c.key, c.mods);
        EXPECT_EQ(key.kind, c.kind);
        EXPECT_EQ(key.characters, c.characters);
        if (c.kind == WebKey::kExtended) {
            EXPECT_EQ(key.scan, c.scan);
        }
    }
}

TEST(WebKeys, TheBrowserKeepsItsShortcutsAndKeysThatTypeNothing) {
    const struct {
        const char* key;
        int mods;
    } kCases[] = {
        {"r", kWebModCtrl},                // reload
        {"w", kWebModCtrl},                // close the tab
        {"Tab", kWebModCtrl},              // next tab
        {"ArrowLeft", kWebModAlt},         // back
        {"f", kWebModAlt},                 // the browser's menu
        {"c", kWebModMeta},                // copy on a Mac
        {"v", kWebModMeta | kWebModCtrl},  //
        {"F1", 0},                         // help: the program reads no function key
        {"F5", 0},                         // reload
        {"F10", 0},                        //
        {"F11", 0},                        // full screen
        {"F12", 0},                        // developer tools
        {"Tab", kWebModShift},             // back to the previous control
        {"Shift", 0},                      // modifiers alone
        {"Control", 0},                    //
        {"CapsLock", 0},                   //
        {"Dead", 0},                       // an accent still being composed
        {"", 0},                           //
        {"ab", 0},                         // no key names two characters
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.key) + " mods " + std::to_string(c.mods));
        EXPECT_EQ(WebKeyForBrowserKey(c.key, c.mods).kind, WebKey::kBrowser);
    }
}

TEST(WebKeys, TabLeavesTheScreenUnlessTheProgramReadsTypedKeys) {
    const struct {
        const char* key;
        int mods;
        bool reading_keys;
        bool program;
    } kCases[] = {
        {"Tab", 0, false, false},            // at a menu: the next control of the page
        {"Tab", 0, true, true},              // typing a file name: the program's, as ever
        {"Tab", kWebModShift, true, false},  // never a trap: Shift+Tab always leaves
        {"Tab", kWebModShift, false, false},
        {"F1", 0, true, false},
        {"a", 0, false, true},
        {"Enter", 0, false, true},
        {"ArrowLeft", kWebModShift, false, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.key << " mods " << c.mods << " reading " << c.reading_keys);
        EXPECT_EQ(WebKeyGoesToProgram(c.key, c.mods, c.reading_keys), c.program);
    }
}

TEST(WebPointer, FractionsOfThePictureBecomeScreenPixels) {
    const struct {
        double fraction;
        int size;
        int pixel;
    } kCases[] = {
        {0.0, 640, 0},           {0.5, 640, 320},
        {0.999999, 640, 639},    {1.0, 640, 639},
        {1.7, 640, 639},         {-0.3, 640, 0},
        {100.5 / 640, 640, 100},  // the middle of pixel 100, as the page test clicks it
        {0.5, 200, 100},         {199.99 / 200, 200, 199},  // a 640 x 200 screen stretched to 4:3
        {std::nan(""), 480, 0},  {0.5, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.fraction << " of " << c.size);
        EXPECT_EQ(WebPointerPixel(c.fraction, c.size), c.pixel);
    }
}

class WebInputTurns : public testing::Test {
  protected:
    void SetUp() override {
        pc_.screen.graphics = true;
        pc_.screen.width = 640;
        pc_.screen.height = 480;
        PcMovePointer(pc_, 10, 10);
    }

    static WebEvent Pointer(WebEvent::Kind kind, int x, int y, int button = 0) {
        WebEvent event;
        event.kind = kind;
        event.button = button;
        event.fx = (x + 0.5) / 640;
        event.fy = (y + 0.5) / 480;
        return event;
    }

    static WebEvent Key(const char* name, int mods = 0) {
        WebEvent event;
        event.kind = WebEvent::kKey;
        event.key = name;
        event.mods = mods;
        return event;
    }

    // What the program sees after each turn: "x,y down presses".
    std::string Turn() {
        queue_.TakeTurn(pc_);
        return std::to_string(pc_.mouse.x) + "," + std::to_string(pc_.mouse.y) +
               (pc_.mouse.down[0] ? " down " : " up ") + std::to_string(pc_.mouse.presses[0]);
    }

    VirtualPC pc_;
    WebInputQueue queue_;
};

TEST_F(WebInputTurns, AClickElsewhereMovesFirstThenPressesThenReleases) {
    queue_.Push(Pointer(WebEvent::kButtonDown, 100, 50));
    queue_.Push(Pointer(WebEvent::kButtonUp, 100, 50));
    EXPECT_EQ(Turn(), "100,50 up 0");
    EXPECT_EQ(Turn(), "100,50 down 1");
    EXPECT_EQ(Turn(), "100,50 up 1");
    EXPECT_TRUE(queue_.Empty());
    EXPECT_FALSE(queue_.TakeTurn(pc_));
}

TEST_F(WebInputTurns, MovesGoTogetherButAButtonWaitsForATurnOfItsOwn) {
    queue_.Push(Pointer(WebEvent::kMove, 20, 20));
    queue_.Push(Pointer(WebEvent::kMove, 30, 40));
    queue_.Push(Pointer(WebEvent::kButtonDown, 30, 40));
    queue_.Push(Pointer(WebEvent::kMove, 50, 60));  // a drag
    queue_.Push(Pointer(WebEvent::kButtonUp, 50, 60));
    EXPECT_EQ(Turn(), "30,40 up 0");
    EXPECT_EQ(Turn(), "30,40 down 1");
    EXPECT_EQ(Turn(), "50,60 down 1");
    EXPECT_EQ(Turn(), "50,60 up 1");
}

TEST_F(WebInputTurns, PressesAreCountedEvenWhenTheProgramLooksOnlyLater) {
    for (int i = 0; i < 3; ++i) {
        queue_.Push(Pointer(WebEvent::kButtonDown, 10, 10));
        queue_.Push(Pointer(WebEvent::kButtonUp, 10, 10));
    }
    while (!queue_.Empty()) Turn();
    EXPECT_EQ(pc_.mouse.presses[0], 3);
    EXPECT_FALSE(pc_.mouse.down[0]);
}

TEST_F(WebInputTurns, KeysGoInOrderAlongsideThePointer) {
    queue_.Push(Key("a"));
    queue_.Push(Pointer(WebEvent::kButtonDown, 10, 10, 1));
    queue_.Push(Key("ArrowUp"));
    queue_.Push(Pointer(WebEvent::kButtonUp, 10, 10, 1));
    queue_.Push(Key("Enter"));
    queue_.Push(Key("r", kWebModCtrl));  // the browser's: never typed
    Turn();
    EXPECT_EQ(std::vector<uint8_t>(pc_.keys.begin(), pc_.keys.end()),
              (std::vector<uint8_t>{'a', 0, 0x48}));
    EXPECT_TRUE(pc_.mouse.down[1]);
    Turn();
    EXPECT_EQ(std::vector<uint8_t>(pc_.keys.begin(), pc_.keys.end()),
              (std::vector<uint8_t>{'a', 0, 0x48, '\r'}));
    EXPECT_FALSE(pc_.mouse.down[1]);
    EXPECT_EQ(pc_.mouse.presses[1], 1);
}

TEST_F(WebInputTurns, ThePointerMeansNothingBeforeGraphicsStart) {
    pc_.screen.graphics = false;
    pc_.screen.width = pc_.screen.height = 0;
    queue_.Push(Pointer(WebEvent::kMove, 300, 100));
    queue_.Push(Pointer(WebEvent::kButtonDown, 300, 100));
    queue_.Push(Key("Enter"));
    queue_.Push(Pointer(WebEvent::kButtonUp, 300, 100));
    EXPECT_TRUE(queue_.TakeTurn(pc_));
    EXPECT_TRUE(queue_.Empty());
    EXPECT_EQ(pc_.mouse.presses[0], 0);
    EXPECT_FALSE(pc_.mouse.down[0]);
    EXPECT_EQ(std::vector<uint8_t>(pc_.keys.begin(), pc_.keys.end()), (std::vector<uint8_t>{'\r'}));
}

// The program placed its pointer while the user's click was still on its way:
// the click is taken where the program's pointer is, as korvel-replay and a
// PC take a click that comes without a move.
TEST_F(WebInputTurns, AClickNotYetTakenWhenTheProgramPlacesThePointerLandsThere) {
    queue_.Push(Pointer(WebEvent::kMove, 20, 20));
    queue_.Push(Pointer(WebEvent::kButtonDown, 20, 20));
    queue_.Push(Pointer(WebEvent::kButtonUp, 20, 20));
    queue_.Push(Key("x"));
    PcMovePointer(pc_, 300, 200);
    queue_.PointerPlaced(300, 200, 640, 480);
    EXPECT_EQ(Turn(), "300,200 down 1");
    EXPECT_EQ(Turn(), "300,200 up 1");
    EXPECT_TRUE(queue_.Empty());
    EXPECT_EQ(std::vector<uint8_t>(pc_.keys.begin(), pc_.keys.end()), (std::vector<uint8_t>{'x'}));
}

TEST_F(WebInputTurns, OtherButtonsAreIgnored) {
    WebEvent middle = Pointer(WebEvent::kButtonDown, 10, 10, 2);
    queue_.Push(middle);
    EXPECT_TRUE(queue_.TakeTurn(pc_));
    EXPECT_EQ(pc_.mouse.presses[0] + pc_.mouse.presses[1], 0);
}

}  // namespace
