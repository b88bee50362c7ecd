// SPDX-License-Identifier: GPL-2.0-or-later
// The real `korvel` program in a window on a private X server, driven with
// xdotool as a person would: through the title page and the mode choice, into
// the menus, out through Exit, or stopped by closing the window or a signal
// with a drawing on the screen.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "platform/sharp_scale.h"
#include "support/png_image.h"
#include "support/replay_runner.h"
#include "x_session.h"

namespace fs = std::filesystem;

namespace {

// Colours of the default palette as the window shows them.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kBlue = 0x0000AA;
constexpr uint32_t kLightGrey = 0xAAAAAA;
constexpr uint32_t kYellow = 0xFFFF55;
constexpr uint32_t kWhite = 0xFFFFFF;

constexpr int kStartTimeoutMs = 20000;
constexpr int kStepTimeoutMs = 10000;

fs::path KorvelBinary() {
    return fs::path(KORVEL_REPLAY).parent_path() / "korvel";
}

int CountColour(const WindowPixels& pixels, uint32_t colour) {
    int count = 0;
    for (uint32_t p : pixels.rgb) count += p == colour;
    return count;
}

bool AnyInSquare(const WindowPixels& pixels, int cx, int cy, int radius, uint32_t colour) {
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (x >= 0 && y >= 0 && x < pixels.width && y < pixels.height &&
                pixels.At(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

class KorvelWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(KorvelBinary())) GTEST_SKIP() << "korvel was not built (KORVEL_SDL=OFF)";
        if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
        if (FindOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        if (!XlibAvailable()) GTEST_SKIP() << "libX11 cannot be loaded";
        std::string error;
        ASSERT_TRUE(StartXServer(&x_, &error)) << error;
        char dir_template[] = "/tmp/korvel-window-XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        dir_ = dir_template;
    }

    void TearDown() override {
        KillProcess(&korvel_);
        StopXServer(&x_);
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::string Stdout() const { return ReadFile((dir_ / "stdout.txt").string()); }
    std::string Stderr() const { return ReadFile((dir_ / "stderr.txt").string()); }

    // Starts korvel and waits for its window, and gives it the keyboard focus.
    void StartKorvel() {
        ASSERT_TRUE(StartProcess(
            {KorvelBinary().string()},
            {"DISPLAY=" + x_.DisplayName(), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"},
            dir_.string(), (dir_ / "stdout.txt").string(), (dir_ / "stderr.txt").string(),
            &korvel_));
        // While SDL sets up, a window of that name may come and go before the
        // one that stays; keys go to the window with the focus, and with no
        // window manager the test gives it.
        std::string focus;
        ASSERT_TRUE(WaitUntil(
            [&] {
                if (WaitForExit(&korvel_, 0)) return true;
                const std::string found = XDoTool(x_, "search --onlyvisible --name '^KORVEL$'");
                if (found.empty()) return false;
                window_ = std::stoul(found);
                XDoTool(x_, "windowfocus " + std::to_string(window_));
                focus = XDoTool(x_, "getwindowfocus");
                return std::stoul("0" + focus) == window_;
            },
            kStartTimeoutMs))
            << "no window took the focus (last found " << window_ << ", focus " << focus << ")";
        ASSERT_FALSE(korvel_.exited) << "korvel ended at once: " << Stderr();
    }

    // Waits until the window shows what `shows` looks for. When it never does,
    // the last picture is kept as window-failure-N.ppm in the working folder.
    bool WaitForPicture(const std::function<bool(const WindowPixels&)>& shows) {
        WindowPixels last;
        const bool seen = WaitUntil(
            [&] {
                last = GrabWindow(x_, window_);
                return !last.rgb.empty() && shows(last);
            },
            kStepTimeoutMs);
        if (!seen) SaveFailurePicture(last);
        return seen;
    }

    static void SaveFailurePicture(const WindowPixels& pixels) {
        static int count = 0;
        const std::string name = "window-failure-" + std::to_string(++count) + ".ppm";
        std::string data =
            "P6\n" + std::to_string(pixels.width) + " " + std::to_string(pixels.height) + "\n255\n";
        for (uint32_t p : pixels.rgb) {
            data += static_cast<char>(p >> 16);
            data += static_cast<char>(p >> 8);
            data += static_cast<char>(p);
        }
        std::ofstream(name, std::ios::binary) << data;
        std::cerr << "window picture kept in " << fs::absolute(name) << "\n";
    }

    // As a person would, act only once the program waits for input: presses
    // made while it is still busy may be discarded on purpose.
    void Settle() {
        ASSERT_TRUE(WaitUntilSettled(korvel_.pid, kStepTimeoutMs)) << "korvel stays busy";
    }

    void Keys(const std::string& keys) {
        Settle();
        XDoTool(x_, "key --delay 20 " + keys);
    }

    void MoveTo(int x, int y) {
        Settle();
        XDoTool(x_, "mousemove --window " + std::to_string(window_) + " " + std::to_string(x) +
                        " " + std::to_string(y));
    }

    void Click(int x, int y, int button = 1) {
        Settle();
        XDoTool(x_, "mousemove --window " + std::to_string(window_) + " " + std::to_string(x) +
                        " " + std::to_string(y) + " click " + std::to_string(button));
    }

    // Title page, VGA, the greeting box: up to the menu bar.
    void ReachTheMenuBar() {
        ASSERT_TRUE(WaitForPicture([](const WindowPixels& p) {
            return CountColour(p, kLightGrey) > 500;  // the title page's text
        })) << "the title page did not show";
        Keys("Return v Return");
        ASSERT_TRUE(WaitForPicture([](const WindowPixels& p) {
            // The greeting box: light grey with blue lettering in the middle.
            return AnyInSquare(p, 320, 240, 60, kBlue) && p.At(320, 275) == kLightGrey;
        })) << "the greeting box did not show";
        Click(320, 270);
        ASSERT_TRUE(WaitForPicture([](const WindowPixels& p) {
            return p.At(600, 7) == kLightGrey && p.At(320, 200) == kBlack;
        })) << "the menu bar did not show";
    }

    XServer x_;
    ChildProcess korvel_;
    unsigned long window_ = 0;
    fs::path dir_;
};

TEST_F(KorvelWindowTest, RunsFromTheTitlePageToExitIdlingCheaplyAtTheMenu) {
    StartKorvel();
    if (HasFatalFailure()) return;
    ReachTheMenuBar();
    if (HasFatalFailure()) return;

    // Waiting at the menu bar costs almost nothing.
    const long before = ProcessCpuTicks(korvel_.pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the span measured
    const long after = ProcessCpuTicks(korvel_.pid);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double share = (after - before) / (seconds * sysconf(_SC_CLK_TCK));
    EXPECT_LT(share, 0.15) << "CPU share while idle: " << share;

    // Resized, the window keeps the picture 4:3 as large as it fits, centred
    // between black bars. (Moved to the corner so the whole window is on the
    // X screen and can be read.)
    const std::string id = std::to_string(window_);
    XDoTool(x_, "windowmove --sync " + id + " 0 0");
    XDoTool(x_, "windowsize --sync " + id + " 1000 740");
    EXPECT_TRUE(WaitForPicture([](const WindowPixels& p) {
        // 984x738 at (8, 1): 1.54 window pixels a screen pixel, not only 1.
        return p.width == 1000 && p.At(8 + 923, 1 + 11) == kLightGrey && p.At(4, 300) == kBlack &&
               p.At(995, 300) == kBlack && p.At(500, 0) == kBlack && p.At(500, 739) == kBlack;
    })) << "the picture did not fill the 1000x740 window at 4:3";
    XDoTool(x_, "windowsize --sync " + id + " 1280 1000");
    EXPECT_TRUE(WaitForPicture([](const WindowPixels& p) {
        // Scale 2: the 1280x960 picture at (0, 20).
        return p.width == 1280 && p.At(2 * 600, 20 + 2 * 7) == kLightGrey &&
               p.At(2 * 600 + 1, 20 + 2 * 7 + 1) == kLightGrey && p.At(640, 10) == kBlack &&
               p.At(640, 990) == kBlack;
    })) << "the picture was not letterboxed at scale 2";
    XDoTool(x_, "windowsize --sync " + id + " 640 480");
    ASSERT_TRUE(WaitForPicture(
        [](const WindowPixels& p) { return p.width == 640 && p.At(600, 7) == kLightGrey; }));

    // Exit, then Exit NOW in the confirmation pop-up.
    Click(447, 7);
    ASSERT_TRUE(WaitForPicture([](const WindowPixels& p) { return CountColour(p, kYellow) > 100; }))
        << "the exit confirmation did not show";
    Click(440, 25);
    ASSERT_TRUE(WaitForExit(&korvel_, kStepTimeoutMs)) << "korvel did not end";
    EXPECT_EQ(korvel_.exit_code, 0);
    EXPECT_NE(Stdout().find("End of KORVEL by Velloran"), std::string::npos) << Stdout();
}

// The picture a window of this size should show of a screen: korvel-replay's
// screenshot of the same moment through the window's sharp scaling.
std::vector<uint32_t> ExpectedPicture(const RgbImage& screen, int out_w, int out_h) {
    const AxisTaps rows = BuildAxisTaps(screen.height, out_h);
    const AxisTaps columns = BuildAxisTaps(screen.width, out_w);
    std::vector<std::vector<uint32_t>> screen_rows(static_cast<size_t>(screen.height));
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) screen_rows[y].push_back(screen.At(x, y));
    }
    std::vector<uint32_t> picture(static_cast<size_t>(out_w) * out_h);
    std::vector<uint32_t> scratch;
    for (int r = 0; r < out_h; ++r) {
        const size_t at = static_cast<size_t>(r);
        std::vector<const uint32_t*> sources;
        for (int k = 0; k < rows.count[at]; ++k) {
            sources.push_back(screen_rows[static_cast<size_t>(rows.first[at] + k)].data());
        }
        BlendPictureRow(sources.data(), rows.weight.data() + rows.offset[at], rows.count[at],
                        columns, &scratch, picture.data() + at * out_w);
    }
    return picture;
}

struct ModeCase {
    const char* name;
    const char* keys;    // from the title page, as xdotool names them
    const char* script;  // the same for korvel-replay
};

void PrintTo(const ModeCase& mode, std::ostream* out) {
    *out << mode.name;
}

class KorvelWindowScaleTest : public KorvelWindowTest,
                              public ::testing::WithParamInterface<ModeCase> {};

// A 1000x740 window is no whole multiple of any screen: the picture fills
// 984x738 of it, every screen row covering the same share of window rows, as
// the sharp scaling computes it from the very pixels korvel-replay shows.
// Only the pointer's arrow (or the text cursor) may differ.
TEST_P(KorvelWindowScaleTest, A1000x740WindowShowsEveryModeSharplyAtTheLargest4By3) {
    const ModeCase& mode = GetParam();
    ReplayRunner replay;
    const ReplayResult shot =
        replay.Run(std::string(mode.script) + "screenshot screen.png\n", ReplayOptions{});
    RgbImage screen;
    ASSERT_TRUE(ReadPng(shot.directory + "/screen.png", &screen)) << shot.err;

    StartKorvel();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForPicture([](const WindowPixels& p) {
        return CountColour(p, kLightGrey) > 500;
    })) << "the title page did not show";
    const std::string id = std::to_string(window_);
    XDoTool(x_, "windowmove --sync " + id + " 0 0");
    XDoTool(x_, "windowsize --sync " + id + " 1000 740");
    if (*mode.keys != '\0') Keys(mode.keys);
    Settle();

    constexpr int kLeft = 8, kTop = 1, kWidth = 984, kHeight = 738;
    const std::vector<uint32_t> want = ExpectedPicture(screen, kWidth, kHeight);
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
    const bool shown = WaitForPicture([&](const WindowPixels& p) {
        if (p.width != 1000 || p.height != 740) return false;
        left = kWidth, top = kHeight, right = -1, bottom = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (p.At(kLeft + x, kTop + y) == want[static_cast<size_t>(y) * kWidth + x])
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        // The arrow is 11x17 screen pixels at most, 1.54 window pixels each.
        return right < 0 || (right - left < 24 && bottom - top < 32);
    });
    EXPECT_TRUE(shown) << mode.name << ": differences from (" << left << ", " << top << ") to ("
                       << right << ", " << bottom << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KorvelWindowScaleTest,
    ::testing::Values(ModeCase{"TitlePage", "", ""},
                      ModeCase{"Vga", "Return v Return", "key Enter\nkey v\nkey Enter\n"},
                      ModeCase{"Ega", "Return e Return", "key Enter\nkey e\nkey Enter\n"},
                      ModeCase{"Cga", "Return c Return", "key Enter\nkey c\nkey Enter\n"}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

enum class StopBy { kClosingTheWindow, kTerminateSignal, kInterruptSignal };

const char* StopName(StopBy by) {
    switch (by) {
        case StopBy::kClosingTheWindow:
            return "WindowClosed";
        case StopBy::kTerminateSignal:
            return "SIGTERM";
        default:
            return "SIGINT";
    }
}

void PrintTo(StopBy by, std::ostream* out) {
    *out << StopName(by);
}

class KorvelStopTest : public KorvelWindowTest, public ::testing::WithParamInterface<StopBy> {};

TEST_P(KorvelStopTest, StoppingFromOutsideSavesTheDrawingAndNamesTheFile) {
    StartKorvel();
    if (HasFatalFailure()) return;
    ReachTheMenuBar();
    if (HasFatalFailure()) return;

    // Create, Line, from (200, 200) to (400, 300), then finish with the right button.
    Click(47, 7);
    ASSERT_TRUE(WaitForPicture([](const WindowPixels& p) { return p.At(60, 60) == kLightGrey; }))
        << "the Create menu did not open";
    Click(26, 25);
    ASSERT_TRUE(WaitForPicture([](const WindowPixels& p) { return p.At(60, 60) == kBlack; }))
        << "the Create menu did not close";
    Click(200, 200);
    MoveTo(400, 300);
    ASSERT_TRUE(WaitForPicture([](const WindowPixels& p) {
        return AnyInSquare(p, 300, 250, 1, kWhite);
    })) << "no rubber band followed the pointer";
    Click(400, 300);
    Click(400, 300, 3);
    ASSERT_TRUE(WaitForPicture([](const WindowPixels& p) {
        return AnyInSquare(p, 300, 250, 1, kWhite) && p.At(60, 60) == kLightGrey;
    })) << "the line was not drawn";
    Settle();

    switch (GetParam()) {
        case StopBy::kClosingTheWindow:
            ASSERT_TRUE(SendCloseRequest(x_, window_));
            break;
        case StopBy::kTerminateSignal:
            kill(korvel_.pid, SIGTERM);
            break;
        case StopBy::kInterruptSignal:
            kill(korvel_.pid, SIGINT);
            break;
    }
    ASSERT_TRUE(WaitForExit(&korvel_, kStepTimeoutMs)) << "korvel did not end";
    EXPECT_EQ(korvel_.exit_code, 0) << Stderr();
    const std::string out = Stdout();
    EXPECT_NE(out.find("End of KORVEL by Velloran"), std::string::npos) << out;
    const std::string saved_in = "The drawing was saved in ";
    const size_t at = out.find(saved_in);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string name =
        out.substr(at + saved_in.size(), out.find('\n', at) - at - saved_in.size());
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    EXPECT_GT(fs::file_size(dir_ / name), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stops, KorvelStopTest,
                         ::testing::Values(StopBy::kClosingTheWindow, StopBy::kTerminateSignal,
                                           StopBy::kInterruptSignal),
                         [](const auto& info) { return std::string(StopName(info.param)); });

TEST(KorvelWithoutDisplay, EndsWithAOneLineErrorAndStatusOne) {
    if (!fs::exists(KorvelBinary())) GTEST_SKIP() << "korvel was not built (KORVEL_SDL=OFF)";
    // No display at all: SDL left to choose (it would fall back to a driver
    // that shows nothing), and the X11 driver asked for by name.
    const std::vector<std::string> kVideoDrivers[] = {{"SDL_VIDEODRIVER"}, {"SDL_VIDEODRIVER=x11"}};
    for (const auto& video_driver : kVideoDrivers) {
        SCOPED_TRACE(video_driver[0]);
        char dir_template[] = "/tmp/korvel-nodisplay-XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        const fs::path dir = dir_template;
        std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy"};
        env.insert(env.end(), video_driver.begin(), video_driver.end());
        ChildProcess korvel;
        ASSERT_TRUE(StartProcess({KorvelBinary().string()}, env, dir.string(),
                                 (dir / "stdout.txt").string(), (dir / "stderr.txt").string(),
                                 &korvel));
        const bool ended = WaitForExit(&korvel, kStepTimeoutMs);
        if (!ended) KillProcess(&korvel);
        const std::string err = ReadFile((dir / "stderr.txt").string());
        fs::remove_all(dir);
        ASSERT_TRUE(ended) << "korvel kept running without a display";
        EXPECT_EQ(korvel.exit_code, 1);
        EXPECT_EQ(err.rfind("korvel: cannot open a window", 0), 0u) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
}

}  // namespace
