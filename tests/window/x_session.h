// SPDX-License-Identifier: GPL-2.0-or-later
// Running the real `korvel` program on a private X server (Xvfb) and driving it
// as a person would: xdotool for keys and the mouse, Xlib (loaded at run time,
// so the tests need no X library at link time) for the window's pixels and
// for closing it the way a window manager does.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A process started by the tests; ended (SIGKILL) when still running at the end.
struct ChildProcess {
    pid_t pid = -1;
    int pidfd = -1;  // becomes readable when the process ends
    int exit_code = -1;
    bool exited = false;
};

// Starts argv[0] (a path) with environment changes ("NAME=value" sets, "NAME"
// alone unsets), in directory `cwd`, standard output and error into the named
// files. ignore_sigusr1: the child starts with SIGUSR1 ignored.
bool StartProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& cwd, const std::string& stdout_path,
                  const std::string& stderr_path, ChildProcess* child, bool ignore_sigusr1 = false);
// Waits up to timeout_ms for the process to end; true when it has ended.
bool WaitForExit(ChildProcess* child, int timeout_ms);
void KillProcess(ChildProcess* child);
// User plus system CPU time of a running process, in clock ticks.
long ProcessCpuTicks(pid_t pid);
// Waits up to timeout_ms until the process has been asleep, using no CPU, for
// several samples in a row: it has reached a point where it waits for input.
bool WaitUntilSettled(pid_t pid, int timeout_ms);

// The first path on $PATH holding an executable `name`, or "".
std::string FindOnPath(const std::string& name);
std::string ReadFile(const std::string& path);

// Polls `condition` until it holds or timeout_ms pass.
bool WaitUntil(const std::function<bool()>& condition, int timeout_ms);

// One Xvfb server on a display number it picked itself.
struct XServer {
    ChildProcess process;
    int display = -1;
    std::string DisplayName() const { return ":" + std::to_string(display); }
};
bool StartXServer(XServer* server, std::string* error);
void StopXServer(XServer* server);

// Runs xdotool with these arguments on the server's display; its output.
std::string XDoTool(const XServer& server, const std::string& arguments, int* status = nullptr);

// The window's pixels as 0xRRGGBB, row by row; empty when it cannot be read.
struct WindowPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};
WindowPixels GrabWindow(const XServer& server, unsigned long window);
// Asks the window to close, as a window manager's close button does.
bool SendCloseRequest(const XServer& server, unsigned long window);
// True when Xlib could be loaded at run time.
bool XlibAvailable();
