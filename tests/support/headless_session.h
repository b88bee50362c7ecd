// SPDX-License-Identifier: GPL-2.0-or-later
// An in-process virtual PC for unit tests: installs a fresh headless PC for the
// lifetime of the object and puts the previous one back afterwards.
//
//   HeadlessSession session({.script = "click 100 100\n"});
//   session.StartGraphics();          // VGA 640x480x16
//   GetPoint(...);                    // the click arrives once the code waits
//
// Script actions (the korvel-replay language) are delivered only while the code
// under test polls for input and finds nothing new. When the code waits and no
// action is left, PlatformStop (exit code 2) is thrown out of the poll.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bgi.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"

struct HeadlessSessionOptions {
    std::string video = "vga";  // vga, ega, mcga, cga, mono, vga+mono
    bool mouse = true;          // false: no mouse driver answers
    std::string script = {};    // actions queued from the start
};

class HeadlessSession {
  public:
    explicit HeadlessSession(const HeadlessSessionOptions& options = {});
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    VirtualPC& pc() { return pc_; }
    HeadlessFrontEnd& front_end() { return front_end_; }

    // Starts a graphics mode directly (no title page); fails the test when the
    // configured display does not offer it.
    void StartGraphics(int driver = VGA, int mode = VGAHI);

    // Queues more actions in the script language; a bad line fails the test.
    void Queue(const std::string& script_text);
    size_t PendingActions() const { return front_end_.PendingActions(); }

    // Input fed at once, without waiting for the code to poll.
    void MovePointer(int x, int y) { PcMovePointer(pc_, x, y); }
    void PressButton(int button) { PcPressButton(pc_, button); }
    void ReleaseButton(int button) { PcReleaseButton(pc_, button); }
    void PushKey(uint8_t code) { PcPushKey(pc_, code); }
    void PushExtendedKey(uint8_t scan_code) { PcPushExtendedKey(pc_, scan_code); }

    // What the screen shows (screen coordinates, not viewport ones); -1 outside.
    int Pixel(int x, int y) const;
    // How many pixels of the rectangle (edges included) have this colour.
    int CountColor(int left, int top, int right, int bottom, int color) const;
    // Writes a PNG of the screen (for looking at a failing test).
    bool SaveScreenshot(const std::string& path) const;

    // Trace lines so far: "status COLOUR TEXT", "tone HZ MS".
    const std::vector<std::string>& Trace() const { return front_end_.TraceLines(); }
    // Everything written to the text console, as UTF-8.
    const std::string& ConsoleOutput() const { return front_end_.CapturedConsole(); }
    // The latest status-line message (code page 437) and its colour.
    const std::string& LastStatus() const { return front_end_.LastStatus(); }
    int LastStatusColor() const { return front_end_.LastStatusColor(); }
    // Virtual milliseconds passed in delays and waits.
    uint64_t NowMs() { return front_end_.NowMs(); }

  private:
    HeadlessFrontEnd front_end_;
    VirtualPC pc_;
    VirtualPC* previous_ = nullptr;
};
