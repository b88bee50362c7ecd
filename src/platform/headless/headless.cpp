// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless/headless.h"

#include "platform/journal.h"
#include "platform/pc.h"
#include "platform/screenshot.h"

namespace {

std::string Utf8Of(const std::string& cp437) {
    std::string utf8;
    for (char c : cp437) utf8 += Cp437ToUtf8(static_cast<uint8_t>(c));
    return utf8;
}

// Strips only spaces, not tabs, from both ends, and a text of spaces alone becomes empty. Example:
// "  Saved  " has its first non-space at 2 and its last at 6, so substr(2, 6 - 2 + 1) gives
// "Saved".
std::string TrimBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A click is a press followed at once by a release, with no input query between them.
void Click(VirtualPC& pc, int button) {
    PcPressButton(pc, button);
    PcReleaseButton(pc, button);
}

}  // namespace

// The name used in error messages is replaced by each call, while actions queued before stay in
// place.
void HeadlessFrontEnd::Queue(const Script& script) {
    script_name_ = script.name;
    actions_.insert(actions_.end(), script.actions.begin(), script.actions.end());
}

// Each line is flushed as it is written, so it reaches the stream before any later output or stop.
void HeadlessFrontEnd::Trace(const std::string& line) {
    if (trace_stream_ != nullptr) {
        std::fprintf(trace_stream_, "%s\n", line.c_str());
        std::fflush(trace_stream_);
    }
    if (keep_trace_) trace_lines_.push_back(line);
}

// Only records the player; Pump does the feeding, and the player is not deleted here.
void HeadlessFrontEnd::PlayJournal(JournalPlayer* player, const std::string& name) {
    player_ = player;
    journal_name_ = name;
}

void HeadlessFrontEnd::Pump(VirtualPC& pc, bool idle) {
    if (player_ != nullptr) {
        player_->FeedDue(pc);
        // Journal mode lasts until the player is done, this call is idle, and the program has gone
        // kWaitingPolls queries without new input, all three at once.
        if (!player_->Done() || !idle || pc.idle_polls < kWaitingPolls) return;
        // The session has been played up to where the program waits again:
        // from here on the script acts, on the files as they are now.
        player_ = nullptr;
        pc.replay = nullptr;
        // Exit code 2 means input ran out: here the journal ended and no script action is left to
        // take over.
        if (actions_.empty())
            throw PlatformStop(
                2, journal_name_ + ": the journal ended while the program waits for input");
    }
    if (!idle || pc.idle_polls < kWaitingPolls) return;
    if (actions_.empty())
        throw PlatformStop(2,
                           script_name_ + ": the script ended while the program waits for input");
    // Resetting the count makes the next action wait for a full kWaitingPolls again, so a click's
    // pointer move and its button press are taken at two separate waits.
    pc.idle_polls = 0;
    TakeAction(pc);
}

// Always throws; the message reads "name:line: reason", for example "script:12: screenshot: ...".
void HeadlessFrontEnd::Stop(int code, const ScriptAction& action, const std::string& reason) {
    throw PlatformStop(code, script_name_ + ":" + std::to_string(action.line) + ": " + reason);
}

void HeadlessFrontEnd::TakeAction(VirtualPC& pc) {
    // The action stays at the front until it is finished, so a click or choose that only moved the
    // pointer returns early and is taken up again at the next wait.
    ScriptAction& action = actions_.front();
    switch (action.kind) {
        case ActionKind::kKey:
            // Every code of the action is pushed in this one turn, without waiting between them.
            for (uint8_t code : action.keys) PcPushKey(pc, code);
            break;
        case ActionKind::kMove:
            PcMovePointer(pc, action.x, action.y);
            break;
        case ActionKind::kClick:
            // A person moves to the spot first, and clicks once the program
            // has followed the pointer there.
            if (action.has_position && !moved_for_click_) {
                PcMovePointer(pc, action.x, action.y);
                moved_for_click_ = true;
                return;
            }
            Click(pc, action.button);
            break;
        case ActionKind::kPress:
            PcPressButton(pc, action.button);
            break;
        case ActionKind::kRelease:
            PcReleaseButton(pc, action.button);
            break;
        case ActionKind::kChoose: {
            if (!moved_for_click_) {
                bool ambiguous = false;
                // A null result means no text matched; with ambiguous set, it means several
                // matched.
                const DrawnText* found = PcFindText(pc, action.text, &ambiguous);
                if (found == nullptr) {
                    Stop(1, action,
                         "choose: " +
                             std::string(ambiguous ? "more than one text on the screen contains \""
                                                   : "no text on the screen shows \"") +
                             Utf8Of(action.text) + "\"");
                }
                // Aims at the centre of the text's box with integer division: left 10, right 31,
                // top 4, bottom 6 give (20, 5).
                PcMovePointer(pc, (found->left + found->right) / 2,
                              (found->top + found->bottom) / 2);
                moved_for_click_ = true;
                return;
            }
            // Choose always clicks button 0, the left one.
            Click(pc, 0);
            break;
        }
        case ActionKind::kWait:
            // Only the virtual clock moves; no input is given, and the next action still waits for
            // the program to be idle.
            now_ms_ += action.ms;
            break;
        case ActionKind::kScreenshot: {
            std::string error;
            // Exit code 1 is used for actions that cannot be carried out, code 3 for an
            // expectation that does not hold.
            if (!PcSaveScreenshot(pc, action.text, &error)) Stop(1, action, "screenshot: " + error);
            break;
        }
        case ActionKind::kExpectStatus:
            // Both sides are compared in code page 437 with spaces trimmed at both ends;
            // last_status_ is empty before any status or after ForgetStatus.
            if (TrimBlanks(last_status_) != TrimBlanks(action.text)) {
                Stop(3, action,
                     "expect-status: the status line says \"" + Utf8Of(last_status_) +
                         "\", expected \"" + Utf8Of(action.text) + "\"");
            }
            break;
    }
    // Reached only once an action is complete, so the next click starts with its move.
    moved_for_click_ = false;
    actions_.pop_front();
}

// The clock is advanced without sleeping, and Pump is not called, so a delay never counts as
// waiting.
void HeadlessFrontEnd::Delay(VirtualPC&, uint32_t ms) {
    now_ms_ += ms;
}

// A tone started while another sounds replaces it without a trace line for the first.
void HeadlessFrontEnd::StartTone(VirtualPC&, unsigned hz) {
    tone_hz_ = hz;
    tone_start_ms_ = now_ms_;
}

void HeadlessFrontEnd::StopTone(VirtualPC&) {
    // The trace line is "tone HZ MS", with the length measured on the virtual clock.
    if (tone_hz_ == 0) return;
    Trace("tone " + std::to_string(tone_hz_) + " " + std::to_string(now_ms_ - tone_start_ms_));
    tone_hz_ = 0;
}

void HeadlessFrontEnd::ConsoleOutput(VirtualPC&, const char* bytes, size_t count) {
    // When the output goes nowhere, the conversion is skipped entirely.
    if (console_stream_ == nullptr && !capture_console_) return;
    std::string utf8;
    for (size_t i = 0; i < count; ++i) {
        uint8_t byte = static_cast<uint8_t>(bytes[i]);
        // Newline, carriage return, backspace and tab are passed through raw, the bell byte is
        // dropped, and every other byte goes through Cp437ToUtf8.
        if (byte == '\n' || byte == '\r' || byte == '\b' || byte == '\t')
            utf8 += static_cast<char>(byte);
        else if (byte != '\a')
            utf8 += Cp437ToUtf8(byte);
    }
    if (console_stream_ != nullptr) {
        std::fwrite(utf8.data(), 1, utf8.size(), console_stream_);
        std::fflush(console_stream_);
    }
    if (capture_console_) captured_console_ += utf8;
}

void HeadlessFrontEnd::StatusReported(VirtualPC&, int color, const std::string& text) {
    last_status_ = text;
    last_status_color_ = color;
    // The trace shows the text as UTF-8, while last_status_ keeps the code page 437 bytes that
    // expect-status compares.
    Trace("status " + std::to_string(color) + " " + Utf8Of(text));
}
