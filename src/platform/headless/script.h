// SPDX-License-Identifier: GPL-2.0-or-later
// The scripts of korvel-replay: one user action a line (see the README's
// "korvel-replay" section for the language).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ActionKind {
    kKey,
    kMove,
    kClick,
    kPress,
    kRelease,
    kChoose,
    kWait,
    kScreenshot,
    kExpectStatus
};

struct ScriptAction {
    ActionKind kind = ActionKind::kKey;
    int line = 0;               // where it stands in the script, for messages
    std::vector<uint8_t> keys;  // kKey: DOS key codes (an extended key is 0 and its scan code)
    bool has_position = false;  // kMove always; kClick when X Y were given
    int x = 0, y = 0;
    int button = 0;    // 0 left, 1 right
    unsigned ms = 0;   // kWait
    std::string text;  // kChoose, kExpectStatus: code page 437; kScreenshot: the path
};

struct Script {
    std::string name;  // file name shown in messages
    std::vector<ScriptAction> actions;
};

// Parses script text. On failure returns false with "NAME:LINE: reason" in error.
bool ParseScript(const std::string& text, const std::string& name, Script* script,
                 std::string* error);
