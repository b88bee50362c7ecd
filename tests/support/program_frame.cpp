// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/program_frame.h"

#include <gtest/gtest.h>

#include "base/datamodel.h"
#include "shell/drawing.h"
#include "ui/menu.h"
#include "ui/mouse.h"

// The order matters: the session installs the PC first, then the graphics mode starts, then the
// drawing state is set up for that same mode, then the mouse.
std::unique_ptr<HeadlessSession> StartProgramFrame(const FrameMode& m) {
    auto session = std::make_unique<HeadlessSession>(HeadlessSessionOptions{.video = m.video});
    session->StartGraphics(m.driver, m.mode);
    StartDrawingSession(m.driver, m.mode);
    initmouse();
    return session;
}

void RunCommand(HeadlessSession& session, const std::string& script,
                const std::function<void()>& command) {
    session.Queue(script);
    // A command that still waits once the script is used up gets a PlatformStop, which is reported
    // as a fatal failure.
    try {
        command();
    } catch (const PlatformStop& stop) {
        FAIL() << "the command still waited: " << stop.what();
    }
    // Actions left over mean the command returned before using them.
    EXPECT_EQ(session.PendingActions(), 0u) << "the command ended before its actions";
}

std::vector<std::string> StatusTexts(const HeadlessSession& session) {
    std::vector<std::string> texts;
    for (const std::string& line : session.Trace()) {
        if (line.rfind("status ", 0) != 0) continue;
        // Trace lines read "status COLOUR TEXT"; searching from index 7 skips the colour, so
        // "status 14 Pick a point" gives "Pick a point".
        texts.push_back(line.substr(line.find(' ', 7) + 1));
    }
    return texts;
}
