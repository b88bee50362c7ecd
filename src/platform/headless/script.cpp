// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless/script.h"

#include <charconv>
#include <cstring>
#include <sstream>

#include "platform/key_names.h"
#include "platform/pc.h"

namespace {

// Splits on any whitespace, collapsing runs of it; a blank text gives no words.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// The whole word must be a decimal int: "12px" fails because stop falls short of end, a leading
// '+' or an empty word fails to parse, and an out-of-range value sets problem.
bool ParseInt(const std::string& word, int* value) {
    const char* end = word.data() + word.size();
    auto [stop, problem] = std::from_chars(word.data(), end, *value);
    return problem == std::errc() && stop == end;
}

// Only the lower-case words are accepted: left is 0, right is 1.
bool ParseButton(const std::string& word, int* button) {
    if (word == "left")
        *button = 0;
    else if (word == "right")
        *button = 1;
    else
        return false;
    return true;
}

// Parses one line that is not blank or a comment; a reason on failure.
class LineParser {
  public:
    // The action word ends at the first space only, so a tab after it makes the whole line the
    // word and gives "unknown action". rest_ is everything after that one space, kept as written
    // for texts, and args_ holds its words.
    LineParser(const std::string& line, int number) : number_(number) {
        size_t blank = line.find(' ');
        word_ = line.substr(0, blank);
        if (blank != std::string::npos) rest_ = line.substr(blank + 1);
        args_ = Words(rest_);
    }

    // On success one action is appended, or one per character for type; every failing path returns
    // before appending anything, leaving only the reason.
    bool Parse(std::vector<ScriptAction>* actions, std::string* reason) {
        ScriptAction action;
        action.line = number_;
        if (word_ == "key") return ParseKey(action, actions, reason);
        if (word_ == "type") return ParseType(action, actions, reason);
        if (word_ == "move") {
            action.kind = ActionKind::kMove;
            if (args_.size() != 2 || !ParseInt(args_[0], &action.x) ||
                !ParseInt(args_[1], &action.y))
                return Fail(reason, "move needs two whole numbers: move X Y");
            action.has_position = true;
        } else if (word_ == "click") {
            if (!ParseClick(action, reason)) return false;
        } else if (word_ == "press" || word_ == "release") {
            action.kind = word_ == "press" ? ActionKind::kPress : ActionKind::kRelease;
            if (args_.size() != 1 || !ParseButton(args_[0], &action.button))
                return Fail(reason, word_ + " needs left or right");
        } else if (word_ == "choose") {
            action.kind = ActionKind::kChoose;
            if (args_.empty()) return Fail(reason, "choose needs the text to click");
            // The text is rest_ in full rather than args_, so the spacing between its words is
            // kept for matching the screen.
            if (!Utf8ToCp437(rest_, &action.text))
                return Fail(reason, "choose: the text has characters the screen cannot show");
        } else if (word_ == "wait") {
            action.kind = ActionKind::kWait;
            int ms = 0;
            if (args_.size() != 1 || !ParseInt(args_[0], &ms) || ms < 0)
                return Fail(reason, "wait needs milliseconds: wait MS");
            // Negative values were refused above, so the cast to unsigned keeps the value.
            action.ms = static_cast<unsigned>(ms);
        } else if (word_ == "screenshot") {
            action.kind = ActionKind::kScreenshot;
            if (args_.empty()) return Fail(reason, "screenshot needs a file name");
            // The file name is stored as written, in UTF-8, and may contain spaces.
            action.text = rest_;
        } else if (word_ == "expect-status") {
            action.kind = ActionKind::kExpectStatus;
            // Unlike choose, an empty text is not refused here.
            if (!Utf8ToCp437(rest_, &action.text))
                return Fail(reason,
                            "expect-status: the text has characters the screen cannot show");
        } else {
            return Fail(reason, "unknown action \"" + word_ + "\"");
        }
        // Only the move, click, press, release, choose, wait, screenshot and expect-status
        // branches reach here; key and type push their own actions.
        actions->push_back(action);
        return true;
    }

  private:
    static bool Fail(std::string* reason, const std::string& text) {
        *reason = text;
        return false;
    }

    // A single character at or above the space value in code page 437 is sent as itself; anything
    // else, such as "Enter", is looked up as a key name. Example: "key a" gives one code, 97.
    bool ParseKey(ScriptAction& action, std::vector<ScriptAction>* actions, std::string* reason) {
        action.kind = ActionKind::kKey;
        std::string cp437;
        if (Utf8ToCp437(rest_, &cp437) && cp437.size() == 1 &&
            static_cast<unsigned char>(cp437[0]) >= ' ') {
            action.keys = {static_cast<uint8_t>(cp437[0])};
        } else {
            if (!DosKeyForName(rest_, &action.keys))
                return Fail(reason, "unknown key \"" + rest_ + "\"");
        }
        actions->push_back(action);
        return true;
    }

    // Each character becomes its own key action with the same line number, so "type ab" is
    // delivered at two separate waits.
    bool ParseType(ScriptAction& action, std::vector<ScriptAction>* actions, std::string* reason) {
        action.kind = ActionKind::kKey;
        std::string cp437;
        if (rest_.empty()) return Fail(reason, "type needs the text to type");
        if (!Utf8ToCp437(rest_, &cp437))
            return Fail(reason, "type: the text has characters the keyboard cannot give");
        for (char c : cp437) {
            action.keys = {static_cast<uint8_t>(c)};
            actions->push_back(action);
        }
        return true;
    }

    // Accepts "click", "click right", "click 10 20" and "click left 10 20"; at counts the button
    // word when one is given.
    bool ParseClick(ScriptAction& action, std::string* reason) {
        action.kind = ActionKind::kClick;
        size_t at = 0;
        if (at < args_.size() && ParseButton(args_[at], &action.button)) ++at;
        // at never exceeds the word count, so the subtraction cannot wrap; "click right 5" leaves
        // one word and fails the second test.
        if (args_.size() - at == 2) {
            if (!ParseInt(args_[at], &action.x) || !ParseInt(args_[at + 1], &action.y))
                return Fail(reason, "click: X and Y must be whole numbers");
            action.has_position = true;
        } else if (args_.size() != at) {
            return Fail(reason, "click takes [left|right] [X Y]");
        }
        return true;
    }

    int number_;
    std::string word_, rest_;
    std::vector<std::string> args_;
};

}  // namespace

// Parsing goes into a local Script that is moved into *script only on success, so a failing line
// leaves *script as it was.
bool ParseScript(const std::string& text, const std::string& name, Script* script,
                 std::string* error) {
    Script parsed;
    parsed.name = name;
    // Editors on some systems start UTF-8 files with a byte order mark.
    const bool has_bom = text.rfind("\xEF\xBB\xBF", 0) == 0;
    std::istringstream stream(has_bom ? text.substr(3) : text);
    int number = 0;
    // Every line is counted, blank and comment lines included, so the numbers in messages match
    // the file.
    for (std::string line; std::getline(stream, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        // A line is a comment only when '#' is its first non-blank character; a '#' later in a
        // line stays part of the action.
        if (first == std::string::npos || line[first] == '#') continue;
        std::string reason;
        if (!LineParser(line.substr(first), number).Parse(&parsed.actions, &reason)) {
            *error = name + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    *script = std::move(parsed);
    return true;
}
