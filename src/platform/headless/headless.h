// SPDX-License-Identifier: GPL-2.0-or-later
// The front end of korvel-replay and of the tests: input from a script, time on
// a virtual clock, output to standard output and a trace.
//
// Actions reach the program as a person's would: the next one is delivered only
// once the program waits for input, that is, once kWaitingPolls input queries
// in a row found nothing new. Delays move the clock and do not count as waiting.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/frontend.h"
#include "platform/headless/script.h"

class JournalPlayer;

class HeadlessFrontEnd : public FrontEnd {
  public:
    HeadlessFrontEnd() = default;

    // Actions are taken in order, after those already queued.
    void Queue(const Script& script);
    // A journal's turns come first, each at its input query; the script's
    // actions follow once the last turn has been fed and the program waits.
    // The PC's file layer answers from the player meanwhile (pc.replay).
    void PlayJournal(JournalPlayer* player, const std::string& name);
    // The journal's turns are still being played.
    bool PlayingJournal() const { return player_ != nullptr; }
    size_t PendingActions() const { return actions_.size(); }
    // Line of the first action not yet taken, 0 when none is left.
    int NextActionLine() const { return actions_.empty() ? 0 : actions_.front().line; }
    const std::string& ScriptName() const { return script_name_; }

    // Where console output goes (code page 437 converted to UTF-8); null: nowhere.
    void SetConsoleStream(FILE* stream) { console_stream_ = stream; }
    // Trace lines go to this stream when set, and are kept when keep is true.
    void SetTraceStream(FILE* stream) { trace_stream_ = stream; }
    void KeepTrace(bool keep) { keep_trace_ = keep; }
    const std::vector<std::string>& TraceLines() const { return trace_lines_; }
    void Trace(const std::string& line);
    // Console output so far as UTF-8, when capturing (tests).
    void CaptureConsole(bool capture) { capture_console_ = capture; }
    const std::string& CapturedConsole() const { return captured_console_; }
    // The latest status-line message (code page 437) and its colour; -1 before any.
    const std::string& LastStatus() const { return last_status_; }
    int LastStatusColor() const { return last_status_color_; }
    void ForgetStatus() {
        last_status_.clear();
        last_status_color_ = -1;
    }

    void Pump(VirtualPC& pc, bool idle) override;
    void Delay(VirtualPC& pc, uint32_t ms) override;
    uint64_t NowMs() override { return now_ms_; }
    void StartTone(VirtualPC& pc, unsigned hz) override;
    void StopTone(VirtualPC& pc) override;
    void ConsoleOutput(VirtualPC& pc, const char* bytes, size_t count) override;
    void StatusReported(VirtualPC& pc, int color, const std::string& text) override;

  private:
    // Performs the next action, or its next half (a click that moves first).
    void TakeAction(VirtualPC& pc);
    [[noreturn]] void Stop(int code, const ScriptAction& action, const std::string& reason);

    std::deque<ScriptAction> actions_;
    std::string script_name_ = "script";
    JournalPlayer* player_ = nullptr;
    std::string journal_name_;
    bool moved_for_click_ = false;  // the current click's pointer move is done

    uint64_t now_ms_ = 0;
    unsigned tone_hz_ = 0;
    uint64_t tone_start_ms_ = 0;

    FILE* console_stream_ = stdout;
    FILE* trace_stream_ = nullptr;
    bool keep_trace_ = false;
    std::vector<std::string> trace_lines_;
    bool capture_console_ = false;
    std::string captured_console_;
    std::string last_status_;
    int last_status_color_ = -1;
};
