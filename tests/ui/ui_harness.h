// SPDX-License-Identifier: GPL-2.0-or-later
// A virtual PC with a scripted user for the toolkit, pointer, start-up and
// shell tests. The user acts only when the program has been waiting for input
// for a while, as a person would; when the script runs out the program is
// stopped with PlatformStop, so a test never hangs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/datamodel.h"
#include "platform/bgi.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "platform/pc.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "support/program_reset.h"
#include "ui/menu.h"
#include "ui/mouse.h"

using UserAction = std::function<void(VirtualPC&)>;

struct TestFrontEnd : FrontEnd {
    std::deque<UserAction> actions;
    // Runs inside every delay, with its length: a user acting during a pause.
    std::function<void(VirtualPC&, uint32_t)> during_delay;
    std::vector<std::pair<unsigned, uint64_t>> tones;  // hz (0 = silence) and when
    std::vector<uint64_t> bells;
    std::string console;
    uint64_t now_ms = 0;
    int idle_threshold = 20;

    void Pump(VirtualPC& pc, bool idle) override {
        if (!idle || pc.idle_polls < idle_threshold) return;
        if (actions.empty()) throw PlatformStop(2, "the test's user ran out of actions");
        UserAction next = std::move(actions.front());
        actions.pop_front();
        pc.idle_polls = 0;
        next(pc);
    }
    void Delay(VirtualPC& pc, uint32_t ms) override {
        now_ms += ms;
        if (during_delay) during_delay(pc, ms);
    }
    uint64_t NowMs() override { return now_ms; }
    void StartTone(VirtualPC&, unsigned hz) override { tones.push_back({hz, now_ms}); }
    void StopTone(VirtualPC&) override { tones.push_back({0, now_ms}); }
    void Bell(VirtualPC&) override { bells.push_back(now_ms); }
    void ConsoleOutput(VirtualPC&, const char* bytes, size_t count) override {
        console.append(bytes, count);
    }
    // The latest status-line message and its colour (-1 before any).
    std::string status_text;
    int status_color = -1;
    void StatusReported(VirtualPC&, int color, const std::string& text) override {
        status_text = text;
        status_color = color;
    }
};

// ---- User actions (each one happens in one turn of the front end)
// -------------------------------------------------------------

inline UserAction MoveTo(int x, int y) {
    return [=](VirtualPC& pc) { PcMovePointer(pc, x, y); };
}
inline UserAction ClickAt(int x, int y, int button = 0) {
    return [=](VirtualPC& pc) {
        PcMovePointer(pc, x, y);
        PcPressButton(pc, button);
        PcReleaseButton(pc, button);
    };
}
inline UserAction PressHere(int button = 0) {
    return [=](VirtualPC& pc) {
        PcPressButton(pc, button);
        PcReleaseButton(pc, button);
    };
}
inline UserAction Key(uint8_t code) {
    return [=](VirtualPC& pc) { PcPushKey(pc, code); };
}
inline UserAction ExtendedKey(uint8_t scan) {
    return [=](VirtualPC& pc) { PcPushExtendedKey(pc, scan); };
}
inline UserAction TypeText(const std::string& text) {
    return [=](VirtualPC& pc) {
        for (char c : text) PcPushKey(pc, static_cast<uint8_t>(c));
    };
}

// Puts every module back to its state at program start, so tests do not see
// each other's settings.
inline void ResetProgramState() {
    ResetProgramModules();
}

struct ModeCase {
    const char* name;
    int driver;
    int mode;
    int maxx;
    int maxy;
    int mstaty;
};

inline const ModeCase kVga{"VGA", VGA, VGAHI, 639, 479, 463};
inline const ModeCase kEga{"EGA", EGA, EGAHI, 639, 349, 333};
inline const ModeCase kCga{"CGA", CGA, CGAHI, 639, 199, 183};
inline const ModeCase kMcga{"MCGA", MCGA, MCGAHI, 639, 479, 463};

class ProgramTest : public testing::Test {
  protected:
    VirtualPC pc;
    TestFrontEnd user;
    VirtualPC* previous = nullptr;

    void SetUp() override {
        pc.front_end = &user;
        previous = InstallPC(&pc);
        HeapSetLimit(0);
        HeapFailNth(0);
        ResetProgramState();
    }
    void TearDown() override {
        HeapSetLimit(0);
        HeapFailNth(0);
        if (shell.Si.TotalObjects > 0) DestroyAllObjects();
        closegraph();
        ResetProgramState();
        // A test stopped inside a menu leaves its images behind.
        for (void*& saved : toolkit.menuPtrs) saved = nullptr;
        HeapReleaseAll();
        InstallPC(previous);
    }

    // Graphics on, colours and layout as the program sets them up, menu
    // viewport left selected as after start-up.
    void StartGraphics(const ModeCase& m = kVga) {
        int driver = m.driver, mode = m.mode;
        registerbgidriver(EGAVGA_driver);
        registerbgidriver(CGA_driver);
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
        StartDrawingSession(m.driver, m.mode);
    }
    // The mouse driver (or, with no driver, the keyboard pointer) on.
    void StartPointer(bool driver = true) {
        pc.mouse.driver_present = driver;
        initmouse();
    }

    int Pixel(int x, int y) const { return pc.screen.pixels[y * pc.screen.width + x]; }
    void SetPixel(int x, int y, int c) { pc.screen.pixels[y * pc.screen.width + x] = c; }
    // Count of pixels of colour c in the rectangle, edges included.
    int CountColor(int l, int t, int r, int b, int c) const {
        int n = 0;
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) n += Pixel(x, y) == c;
        return n;
    }
    void Then(UserAction a) { user.actions.push_back(std::move(a)); }
    // A person moves to a place, and presses there once the pointer is there.
    void ThenClick(int x, int y, int button = 0) {
        Then(MoveTo(x, y));
        Then(PressHere(button));
    }
};
