// SPDX-License-Identifier: GPL-2.0-or-later
// Commands run in-process on a headless PC set up as the program sets itself up
// before its main loop: drawing state, graphics mode, colours, screen layout and
// pointer. The user's actions are korvel-replay script lines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bgi.h"
#include "support/headless_session.h"

// A display as the program runs on it.
struct FrameMode {
    const char* video;  // what display detection finds
    int driver;
    int mode;
};
inline const FrameMode kVgaFrame{"vga", VGA, VGAHI};
inline const FrameMode kEgaFrame{"ega", EGA, EGAHI};
inline const FrameMode kCgaFrame{"cga", CGA, CGAHI};

// A fresh PC in the given mode with the program's state as its main loop starts.
// The caller has released any earlier drawing.
std::unique_ptr<HeadlessSession> StartProgramFrame(const FrameMode& m);

// Runs one command on the given actions; it must end once they are used up.
void RunCommand(HeadlessSession& session, const std::string& script,
                const std::function<void()>& command);

// The texts the status line showed, oldest first.
std::vector<std::string> StatusTexts(const HeadlessSession& session);
