// SPDX-License-Identifier: GPL-2.0-or-later
#include "x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <type_traits>

// The parent's environment, which ChildEnvironment copies before applying the caller's changes.
extern char** environ;

namespace {

// WaitUntil sleeps this long between checks, so a wait can run past its timeout by up to one
// interval plus one call of the condition.
constexpr int kPollIntervalMs = 20;

// Each change first removes every entry that starts with its name plus "=", so a later change to
// the same name wins. For example, "DISPLAY=:231" drops "DISPLAY=:0" and appends itself. "HOME"
// has no '=', so substr takes the whole string, "HOME=" is erased and nothing is added back.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
    for (const std::string& change : changes) {
        const size_t eq = change.find('=');
        const std::string name = change.substr(0, eq) + "=";
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        if (eq != std::string::npos) env.push_back(change);  // "NAME" alone unsets it
    }
    return env;
}

// The pointers point into the strings' own buffers, so they are valid only while `strings` lives
// unchanged. The trailing nullptr ends the array as execve requires.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Counts the trailing zero bits, i.e. how far a channel mask must be shifted down. 0x00FF00 gives
// 8 and 0xFF0000 gives 16; a zero mask gives 0.
int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The few Xlib entry points the tests use, loaded at run time.
struct Xlib {
    // Non-null only after every entry point below has been found, which is how LoadXlib tells
    // success from failure.
    void* handle = nullptr;
    Display* (*OpenDisplay)(const char*) = nullptr;
    int (*CloseDisplay)(Display*) = nullptr;
    XImage* (*GetImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long,
                        int) = nullptr;
    Status (*GetWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
    Status (*SendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*Sync)(Display*, Bool) = nullptr;
    XErrorHandler (*SetErrorHandler)(XErrorHandler) = nullptr;
};

// Returning 0 makes Xlib carry on after a protocol error instead of running its default handler,
// which ends the process.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// Loads libX11 once per process. `tried` makes a failure sticky, so later calls return nullptr
// without retrying.
const Xlib* LoadXlib() {
    static Xlib xlib;
    static bool tried = false;
    if (tried) return xlib.handle != nullptr ? &xlib : nullptr;
    tried = true;
    void* handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    // `fn` points at one of the function-pointer fields, and remove_pointer_t gives that field's
    // type for casting the dlsym result.
    auto load = [&](auto* fn, const char* name) {
        *fn = reinterpret_cast<std::remove_pointer_t<decltype(fn)>>(dlsym(handle, name));
        return *fn != nullptr;
    };
    // The && chain stops at the first symbol that is missing.
    const bool all = load(&xlib.OpenDisplay, "XOpenDisplay") &&
                     load(&xlib.CloseDisplay, "XCloseDisplay") &&
                     load(&xlib.GetImage, "XGetImage") &&
                     load(&xlib.GetWindowAttributes, "XGetWindowAttributes") &&
                     load(&xlib.InternAtom, "XInternAtom") && load(&xlib.SendEvent, "XSendEvent") &&
                     load(&xlib.Sync, "XSync") && load(&xlib.SetErrorHandler, "XSetErrorHandler");
    // The library is closed on partial failure, and `handle` stays null so the stale fields are
    // never used.
    if (!all) {
        dlclose(handle);
        return nullptr;
    }
    xlib.handle = handle;
    // A window that went away while being read must not end the test program.
    xlib.SetErrorHandler(IgnoreXError);
    return &xlib;
}

}  // namespace

bool StartProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& cwd, const std::string& stdout_path,
                  const std::string& stderr_path, ChildProcess* child, bool ignore_sigusr1) {
    // Everything the child needs is built before fork, so between fork and exec the child only
    // makes system calls and allocates nothing.
    std::vector<std::string> args = argv;
    std::vector<std::string> environment = ChildEnvironment(env);
    std::vector<char*> c_args = CStrings(args);
    std::vector<char*> c_env = CStrings(environment);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int out = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null_in = open("/dev/null", O_RDONLY);
        // Status 126 means the child could not set itself up. 127 below means execve failed;
        // argv[0] is used as a path and PATH is not searched.
        if (out < 0 || err < 0 || null_in < 0 || (!cwd.empty() && chdir(cwd.c_str()) != 0)) {
            _exit(126);
        }
        dup2(null_in, 0);
        dup2(out, 1);
        dup2(err, 2);
        sigset_t none;
        sigemptyset(&none);
        // The child inherits the parent's blocked signals, including the SIGUSR1 that StartXServer
        // blocks around this call. Without clearing them, the exec'd program would start with them
        // still blocked.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // An ignored disposition survives execve, which is how Xvfb learns to report readiness
        // with SIGUSR1.
        if (ignore_sigusr1) signal(SIGUSR1, SIG_IGN);
        execve(c_args[0], c_args.data(), c_env.data());
        _exit(127);
    }
    child->pid = pid;
    // Stays -1 when pidfd_open fails; WaitForExit then falls back to polling.
    child->pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    child->exited = false;
    return true;
}

bool WaitForExit(ChildProcess* child, int timeout_ms) {
    // With no process started this returns false; once reaped it keeps returning true.
    if (child->pid <= 0 || child->exited) return child->exited;
    auto reap = [&] {
        int status = 0;
        if (waitpid(child->pid, &status, WNOHANG) != child->pid) return false;
        child->exited = true;
        // A normal exit gives its status. A signal gives 128 plus its number, so SIGKILL (9) gives
        // 137.
        child->exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (child->pidfd >= 0) close(child->pidfd);
        child->pidfd = -1;
        return true;
    };
    if (child->pidfd >= 0) {
        pollfd fd{child->pidfd, POLLIN, 0};
        // Waits until the pidfd is readable or the timeout passes, then makes a single
        // non-blocking reap attempt; a timeout of 0 is a plain check.
        poll(&fd, 1, timeout_ms);
        return reap();
    }
    return WaitUntil(reap, timeout_ms);
}

void KillProcess(ChildProcess* child) {
    if (child->pid <= 0 || child->exited) return;
    // The 5 s wait reaps the killed child so it does not stay a zombie.
    kill(child->pid, SIGKILL);
    WaitForExit(child, 5000);
}

namespace {

struct ProcessSample {
    // The defaults '?' and -1 remain when the stat file cannot be read, e.g. once the process is
    // gone.
    char state = '?';
    long cpu_ticks = -1;
};

ProcessSample SampleProcess(pid_t pid) {
    ProcessSample sample;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name sits in parentheses and may itself contain spaces or ')', so the last ')'
    // marks its end. The +2 skips ") " to reach the state field.
    const size_t close_paren = text.rfind(')');
    if (close_paren == std::string::npos) return sample;
    std::istringstream fields(text.substr(close_paren + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Counting the fields of the line from 1: the state is the 3rd, utime the
    // 14th, stime the 15th.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 3) sample.state = field[0];
        if (index == 14) utime = std::stol(field);
        if (index == 15) stime = std::stol(field);
    }
    // If the line is cut short, a missing utime or stime counts as 0.
    sample.cpu_ticks = utime + stime;
    return sample;
}

}  // namespace

long ProcessCpuTicks(pid_t pid) {
    return SampleProcess(pid).cpu_ticks;
}

// A sample counts as quiet when the state is 'S' and the CPU ticks are unchanged since the
// previous sample. Five in a row at the 20 ms interval means about 100 ms idle. The very first
// sample never counts, because last_ticks starts at -1.
bool WaitUntilSettled(pid_t pid, int timeout_ms) {
    constexpr int kQuietSamples = 5;
    int quiet = 0;
    long last_ticks = -1;
    return WaitUntil(
        [&] {
            const ProcessSample sample = SampleProcess(pid);
            const bool asleep = sample.state == 'S' && sample.cpu_ticks == last_ticks;
            quiet = asleep ? quiet + 1 : 0;
            last_ticks = sample.cpu_ticks;
            // A process that can no longer be read also ends the wait with true.
            return quiet >= kQuietSamples || sample.cpu_ticks < 0;
        },
        timeout_ms);
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // With PATH unset, only /usr/bin and /bin are searched.
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// A missing or unreadable file gives "", the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WaitUntil(const std::function<bool()>& condition, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // The condition is checked at least once, even with a timeout of 0 or less.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollIntervalMs));
    }
}

namespace {

bool DisplayAnswers(const std::string& name) {
    const Xlib* x = LoadXlib();
    if (x == nullptr) return false;
    // The connection is opened only to see whether some server answers on that display, then
    // closed at once.
    Display* display = x->OpenDisplay(name.c_str());
    if (display != nullptr) x->CloseDisplay(display);
    return display != nullptr;
}

// A number counts as free only with no lock file, no socket and no answering server. Another
// program can still take it before Xvfb does, which StartXServer notices when Xvfb exits early.
bool DisplayNumberLooksFree(int number) {
    const std::string n = std::to_string(number);
    return access(("/tmp/.X" + n + "-lock").c_str(), F_OK) != 0 &&
           access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) != 0 && !DisplayAnswers(":" + n);
}

}  // namespace

bool StartXServer(XServer* server, std::string* error) {
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) {
        *error = "Xvfb is not installed";
        return false;
    }
    if (LoadXlib() == nullptr) {
        *error = "libX11 cannot be loaded";
        return false;
    }
    // Display numbers away from the low ones other sessions and tools favour,
    // spread by process so parallel test programs rarely meet.
    constexpr int kFirst = 200, kSpread = 700, kAttempts = 25;
    // A late or repeated signal from a server must not end the tests.
    signal(SIGUSR1, SIG_IGN);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Numbers fall in 200..899. For pid 1000, attempt 0 gives 200 + 7000 % 700 = 200 and
        // attempt 1 gives 200 + 7031 % 700 = 231.
        const int number = kFirst + (static_cast<int>(getpid()) * 7 + attempt * 31) % kSpread;
        if (!DisplayNumberLooksFree(number)) continue;
        server->display = number;
        // An X server that starts with SIGUSR1 ignored signals its parent
        // with SIGUSR1 once it accepts connections; before that, connections
        // may be dropped while it still sets itself up.
        sigset_t usr1, previous;
        sigemptyset(&usr1);
        sigaddset(&usr1, SIGUSR1);
        // Blocking SIGUSR1 before the child exists keeps the ready signal pending for
        // sigtimedwait, however early the server sends it.
        sigprocmask(SIG_BLOCK, &usr1, &previous);
        // -noreset: without it the server resets whenever its last client
        // leaves, and drops connections for a moment while it does.
        const std::vector<std::string> argv = {
            xvfb,           server->DisplayName(), "-screen", "0",
            "1280x1024x24", "-nolisten",           "tcp",     "-noreset"};
        if (!StartProcess(argv, {}, "", "/dev/null", "/dev/null", &server->process, true)) {
            sigprocmask(SIG_SETMASK, &previous, nullptr);
            *error = "Xvfb did not start";
            return false;
        }
        bool ready = false, gone = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!ready && !gone && std::chrono::steady_clock::now() < deadline) {
            // Each 100 ms slice also checks whether Xvfb has exited, so a server that lost the
            // display number is noticed quickly instead of after the 15 s deadline.
            const timespec slice{0, 100 * 1000 * 1000};
            siginfo_t info{};
            if (sigtimedwait(&usr1, &info, &slice) == SIGUSR1) {
                // Only a SIGUSR1 sent by this server counts; one from any other process is
                // consumed and ignored.
                ready = info.si_pid == server->process.pid;
            }
            gone = WaitForExit(&server->process, 0);  // the number was taken after all
        }
        // On failure the server is stopped before the old mask is restored, and the loop moves on
        // to the next number.
        if (!ready || gone) StopXServer(server);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        if (ready && !gone) return true;
    }
    *error = "no X display could be started";
    return false;
}

void StopXServer(XServer* server) {
    // Does nothing when the server never started or has already been reaped. Otherwise it sends
    // SIGTERM and falls back to SIGKILL after 5 s.
    if (server->process.pid > 0 && !server->process.exited) {
        kill(server->process.pid, SIGTERM);
        if (!WaitForExit(&server->process, 5000)) KillProcess(&server->process);
    }
}

std::string XDoTool(const XServer& server, const std::string& arguments, int* status) {
    // The arguments go to the shell unchanged, so the caller must quote them for sh; xdotool's
    // error output is discarded.
    const std::string command =
        "env DISPLAY=" + server.DisplayName() + " xdotool " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int result = pclose(pipe);
    // The status is -1 when xdotool ended by a signal. If popen fails, "" is returned and *status
    // is left untouched.
    if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

bool XlibAvailable() {
    return LoadXlib() != nullptr;
}

// Opens its own connection for each grab, so it does not depend on any other client's state. The
// ignoring error handler turns a window that vanished mid-read into an empty result.
WindowPixels GrabWindow(const XServer& server, unsigned long window) {
    WindowPixels pixels;
    const Xlib* x = LoadXlib();
    if (x == nullptr) return pixels;
    Display* display = x->OpenDisplay(server.DisplayName().c_str());
    if (display == nullptr) return pixels;
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    // The image size comes from the window's current attributes, so a resized window is read at
    // its new size.
    if (x->GetWindowAttributes(display, window, &attributes) != 0) {
        image = x->GetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    }
    if (image != nullptr) {
        pixels.width = image->width;
        pixels.height = image->height;
        pixels.rgb.resize(static_cast<size_t>(image->width) * image->height);
        const int red = ShiftOf(image->red_mask), green = ShiftOf(image->green_mask),
                  blue = ShiftOf(image->blue_mask);
        for (int y = 0; y < image->height; ++y) {
            for (int px = 0; px < image->width; ++px) {
                const unsigned long v = image->f.get_pixel(image, px, y);
                // Each channel is masked, shifted down to bit 0 and placed in its byte. For
                // example, with red_mask 0xFF0000 and v = 0x123456, red is 0x12 and lands in bits
                // 16..23.
                pixels.rgb[static_cast<size_t>(y) * image->width + px] = static_cast<uint32_t>(
                    ((v & image->red_mask) >> red) << 16 | ((v & image->green_mask) >> green) << 8 |
                    ((v & image->blue_mask) >> blue));
            }
        }
        image->f.destroy_image(image);
    }
    x->CloseDisplay(display);
    return pixels;
}

bool SendCloseRequest(const XServer& server, unsigned long window) {
    const Xlib* x = LoadXlib();
    if (x == nullptr) return false;
    Display* display = x->OpenDisplay(server.DisplayName().c_str());
    if (display == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // Builds the WM_PROTOCOLS / WM_DELETE_WINDOW client message that a window manager sends when
    // its close button is used.
    event.xclient.message_type = x->InternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x->InternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask, the event goes to the client that created the window. Sync pushes it out
    // before the connection closes.
    const Status sent = x->SendEvent(display, window, False, NoEventMask, &event);
    x->Sync(display, False);
    x->CloseDisplay(display);
    // True only means the event was sent, not that the program closed its window.
    return sent != 0;
}
