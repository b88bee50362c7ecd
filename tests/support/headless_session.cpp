// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/headless_session.h"

#include <gtest/gtest.h>

#include "platform/heap.h"
#include "platform/screenshot.h"

// Console output goes to no stream but is captured, and the trace is kept, so tests can read both
// back through ConsoleOutput and Trace.
HeadlessSession::HeadlessSession(const HeadlessSessionOptions& options) {
    front_end_.SetConsoleStream(nullptr);
    front_end_.CaptureConsole(true);
    front_end_.KeepTrace(true);
    pc_.front_end = &front_end_;
    pc_.mouse.driver_present = options.mouse;
    // An unknown display name fails the test but construction goes on with whatever video_id
    // holds.
    if (!VideoIdForName(options.video, &pc_.video_id))
        ADD_FAILURE() << "unknown display \"" << options.video << "\"";
    if (!options.script.empty()) Queue(options.script);
    // pc_ becomes the PC the program uses until the destructor puts previous_ back.
    previous_ = InstallPC(&pc_);
    // Both heap settings are set to 0 here and again in the destructor, so what one test sets does
    // not reach the next.
    HeapSetLimit(0);
    HeapFailNth(0);
}

HeadlessSession::~HeadlessSession() {
    InstallPC(previous_);
    HeapSetLimit(0);
    HeapFailNth(0);
}

void HeadlessSession::StartGraphics(int driver, int mode) {
    // initgraph takes its arguments by pointer and may write to them, so it gets copies.
    int d = driver, m = mode;
    initgraph(&d, &m, "");
    int result = graphresult();
    ASSERT_EQ(result, grOk) << "initgraph(" << driver << ", " << mode << ") refused";
}

void HeadlessSession::Queue(const std::string& script_text) {
    Script script;
    std::string error;
    if (!ParseScript(script_text, "test script", &script, &error)) {
        ADD_FAILURE() << error;
        return;
    }
    front_end_.Queue(script);
}

int HeadlessSession::Pixel(int x, int y) const {
    const ScreenState& screen = pc_.screen;
    if (!screen.graphics || x < 0 || y < 0 || x >= screen.width || y >= screen.height) return -1;
    return screen.pixels[static_cast<size_t>(y) * screen.width + x];
}

// Both edges are included: left 0, right 9 covers 10 columns. Points off the screen read as -1
// through Pixel.
int HeadlessSession::CountColor(int left, int top, int right, int bottom, int color) const {
    int count = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (Pixel(x, y) == color) ++count;
    return count;
}

bool HeadlessSession::SaveScreenshot(const std::string& path) const {
    std::string error;
    // The error text is dropped; only success or failure reaches the caller.
    return PcSaveScreenshot(pc_, path, &error);
}
