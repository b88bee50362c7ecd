// SPDX-License-Identifier: GPL-2.0-or-later
// The contract between the virtual PC (pc.h) and a front end: the SDL window of
// `korvel`, or the scripted, virtual-time one of `korvel-replay` and the tests.
//
// The PC owns all state. The program only polls; every input query and every
// delay gives the front end a turn (Pump or Delay), in which it takes pending
// host input into the PC with the Pc* feeders of pc.h and shows the screen when
// something changed and a frame is due. Drawing itself never presents anything:
// it only marks rows of the frame buffer dirty.
//
// Front end calls happen on the program's thread only. A front end may throw
// PlatformStop from Pump or Delay to unwind the program (window closed, script
// ran out); the entry point catches it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

struct VirtualPC;

// A scripted front end takes the program as waiting for the user once this
// many input queries in a row found nothing new: comfortably more than any
// loop that only drains pending input makes (a purge of both buttons is two
// queries a pass), so such loops finish first.
constexpr int kWaitingPolls = 50;

struct FrontEnd {
    virtual ~FrontEnd() = default;

    // A turn at an input query. idle is true when the query found nothing new;
    // pc.idle_polls then counts how many queries in a row did so. A front end
    // should block briefly (until the next host event or frame) rather than
    // return at once when the program has been idle for a while.
    virtual void Pump(VirtualPC& pc, bool idle) = 0;
    // The program waits ms milliseconds (real or virtual time). Keeps pumping
    // host events and presenting meanwhile. Does not count as waiting for input.
    virtual void Delay(VirtualPC& pc, uint32_t ms) = 0;
    // Milliseconds since some fixed moment.
    virtual uint64_t NowMs() = 0;

    // The speaker: StartTone replaces any tone sounding; StopTone silences it.
    virtual void StartTone(VirtualPC& pc, unsigned hz) = 0;
    virtual void StopTone(VirtualPC& pc) = 0;
    virtual void Bell(VirtualPC&) {}

    // The program put the pointer somewhere (mouse driver service 4); the PC's
    // position is already updated. A window moves the host pointer there.
    virtual void WarpPointer(VirtualPC&, int /*x*/, int /*y*/) {}

    // Graphics started or stopped (pc.screen.graphics, width, height changed);
    // the whole screen is dirty afterwards.
    virtual void ModeChanged(VirtualPC&) {}
    // Bytes written to the text console (code page 437, with \n line breaks),
    // after they reached pc.console.
    virtual void ConsoleOutput(VirtualPC&, const char* /*bytes*/, size_t /*count*/) {}
    // A status-line message (colour, code page 437 text).
    virtual void StatusReported(VirtualPC&, int /*color*/, const std::string& /*text*/) {}
};

// When the window is closed or the process is told to stop while objects exist,
// a front end first calls the program's writer, which saves the drawing to a
// recovery file in the current directory and puts its name into name (empty
// when there was nothing to save). It returns false when the file could not be
// written.
using RecoveryWriter = bool (*)(char* name, int size);

// Thrown by a front end to stop the program from outside. code is the exit
// status the entry point returns; the message goes to standard error.
struct PlatformStop : std::runtime_error {
    int code;
    PlatformStop(int exit_code, const std::string& message)
        : std::runtime_error(message), code(exit_code) {}
};

// The turns the PC gives, for code of the platform that waits (con_getch).
// PcPoll marks the query as having found something new or not.
void PcPoll(VirtualPC& pc, bool found_something);
