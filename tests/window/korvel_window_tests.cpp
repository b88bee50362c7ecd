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

#include "platform/pc.h"
#include "platform/sdl/screen_image.h"
#include "platform/sharp_scale.h"
#include "support/journal_session.h"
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
        ASSERT_TRUE(
            StartProcess({KorvelBinary().string()},
                         {"DISPLAY=" + x_.DisplayName(), "SDL_AUDIODRIVER=dummy",
                          "SDL_VIDEODRIVER=x11", "XDG_STATE_HOME=" + (dir_ / "state").string()},
                         dir_.string(), (dir_ / "stdout.txt").string(),
                         (dir_ / "stderr.txt").string(), &korvel_));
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

// Where the window's 1000x740 picture differs from `want` (984x738 at (8, 1)),
// as the smallest rectangle holding every difference; right < 0 when none.
struct Difference {
    int left = 0, top = 0, right = -1, bottom = -1;
};
constexpr int kLeft1000 = 8, kTop740 = 1, kWidth984 = 984, kHeight738 = 738;

Difference PictureDifference(const WindowPixels& p, const std::vector<uint32_t>& want) {
    Difference d{kWidth984, kHeight738, -1, -1};
    for (int y = 0; y < kHeight738; ++y) {
        for (int x = 0; x < kWidth984; ++x) {
            if (p.At(kLeft1000 + x, kTop740 + y) == want[static_cast<size_t>(y) * kWidth984 + x])
                continue;
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            d.top = std::min(d.top, y);
            d.bottom = std::max(d.bottom, y);
        }
    }
    return d;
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

    const std::vector<uint32_t> want = ExpectedPicture(screen, kWidth984, kHeight738);
    Difference d;
    const bool shown = WaitForPicture([&](const WindowPixels& p) {
        if (p.width != 1000 || p.height != 740) return false;
        d = PictureDifference(p, want);
        // The arrow is 11x17 screen pixels at most, 1.54 window pixels each.
        return d.right < 0 || (d.right - d.left < 24 && d.bottom - d.top < 32);
    });
    EXPECT_TRUE(shown) << mode.name << ": differences from (" << d.left << ", " << d.top << ") to ("
                       << d.right << ", " << d.bottom << ")";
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

enum class KillDuring { kRest, kAnimate, kPaintStroke };

const char* KillName(KillDuring during) {
    switch (during) {
        case KillDuring::kRest:
            return "AtRest";
        case KillDuring::kAnimate:
            return "DuringAnimate";
        default:
            return "DuringAPaintStroke";
    }
}

void PrintTo(KillDuring during, std::ostream* out) {
    *out << KillName(during);
}

// A line and a circle, the circle moved, then saved: what a recovered drawing
// must hold byte for byte.
constexpr const char* kLineCircleMoveSaved = R"(key Enter
key v
key Enter
choose Go For It Dude
choose Create
choose Line
click 100 100
click 300 200
click right
choose Circle
choose │  5 │72         │
click 400 300
move 480 301
click
click 400 300
click right
choose Done
choose Objects
choose Move
click 400 300
click 420 260
click right
choose Done
choose File
choose Save
type keep
key Enter
)";

constexpr const char* kRecovered =
    "The last session ended without saving; its drawing is in KORVEL-RECOVERY-1.CAD";

// The title page as the window shows it with the platform's notice below it:
// the program's own text console at the title page, the notice added, in the
// window's colours.
RgbImage TitlePageWithNotice(const std::string& notice) {
    RgbImage image;
    image.width = kConsoleImageW;
    image.height = kConsoleImageH;
    AtTheTitlePage({notice}, [&image](const VirtualPC& pc) {
        std::vector<uint32_t> row(static_cast<size_t>(image.width));
        for (int y = 0; y < image.height; ++y) {
            RenderConsoleRow(pc.console, y, kLightGrey, kBlack, row.data());
            for (uint32_t pixel : row) {
                image.rgb.push_back(static_cast<uint8_t>(pixel >> 16));
                image.rgb.push_back(static_cast<uint8_t>(pixel >> 8));
                image.rgb.push_back(static_cast<uint8_t>(pixel));
            }
        }
    });
    return image;
}

std::vector<fs::path> JournalsIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) found.push_back(entry.path());
    return found;
}

class KorvelKillTest : public KorvelWindowTest, public ::testing::WithParamInterface<KillDuring> {
  protected:
    // Line, circle, move, as the script above does with the mouse.
    void DrawLineAndCircleAndMoveIt() {
        Click(43, 7);   // Create
        Click(26, 25);  // Line
        Click(100, 100);
        Click(300, 200);
        Click(300, 200, 3);
        Click(34, 41);   // Circle
        Click(82, 145);  // 5 degrees a step, 72 points
        Click(400, 300);
        MoveTo(480, 301);  // the size follows the pointer below the centre
        Click(480, 301);
        Click(400, 300);
        Click(400, 300, 3);
        Click(26, 89);   // Done
        Click(203, 7);   // Objects
        Click(186, 33);  // Move
        Click(400, 300);
        Click(420, 260);
        Click(420, 260, 3);
        ASSERT_TRUE(WaitForPicture([](const WindowPixels& p) {
            // The circle round (420, 260), radius 80, and the line.
            return AnyInSquare(p, 500, 260, 1, kWhite) && AnyInSquare(p, 200, 150, 1, kWhite) &&
                   !AnyInSquare(p, 480, 300, 0, kWhite);
        })) << "the moved circle and the line did not show";
    }
};

TEST_P(KorvelKillTest, AKilledSessionsDrawingIsSavedAtTheNextStart) {
    ReplayRunner replay;
    const ReplayResult saved = replay.Run(kLineCircleMoveSaved);
    const std::string want = ReadFile(saved.directory + "/KEEP.CAD");
    ASSERT_FALSE(want.empty()) << saved.err;

    StartKorvel();
    if (HasFatalFailure()) return;
    ReachTheMenuBar();
    if (HasFatalFailure()) return;
    DrawLineAndCircleAndMoveIt();
    if (HasFatalFailure()) return;
    Settle();
    switch (GetParam()) {
        case KillDuring::kRest:
            break;
        case KillDuring::kAnimate:
            Click(198, 65);  // Animate: the circle goes back and forth
            ASSERT_TRUE(WaitForPicture([](const WindowPixels& p) {
                return AnyInSquare(p, 480, 300, 1, kWhite);
            })) << "the animation did not show the circle where it was";
            break;
        case KillDuring::kPaintStroke:
            Click(186, 113);  // Done
            Click(43, 7);     // Create
            ASSERT_TRUE(
                WaitForPicture([](const WindowPixels& p) { return p.At(60, 60) == kLightGrey; }));
            Click(30, 65);  // Paint: the thinner's pop-up is wider than the menu
            ASSERT_TRUE(
                WaitForPicture([](const WindowPixels& p) { return p.At(120, 34) == kLightGrey; }));
            // No thinning. The pointer opened the pop-up over another row:
            // leaving that row discards a press that comes with the move.
            MoveTo(62, 41);
            Click(62, 41);
            ASSERT_TRUE(
                WaitForPicture([](const WindowPixels& p) { return p.At(120, 34) == kBlack; }));
            Click(150, 380);  // the brush goes on
            MoveTo(200, 400);
            MoveTo(250, 380);
            ASSERT_TRUE(WaitForPicture([](const WindowPixels& p) {
                return AnyInSquare(p, 200, 400, 0, kWhite);
            })) << "the stroke did not show";
            break;
    }
    kill(korvel_.pid, SIGKILL);
    ASSERT_TRUE(WaitForExit(&korvel_, kStepTimeoutMs));
    const fs::path journals = dir_ / "state" / "korvel";
    ASSERT_EQ(JournalsIn(journals).size(), 1u) << "the killed session left no journal";

    // The next start saves the drawing before the window opens, and says so on
    // the title page.
    StartKorvel();
    if (HasFatalFailure()) return;
    const fs::path recovered = dir_ / "KORVEL-RECOVERY-1.CAD";
    ASSERT_TRUE(fs::exists(recovered)) << Stdout() << Stderr();
    EXPECT_EQ(ReadFile(recovered.string()), want) << "the recovery file is not the saved drawing";
    EXPECT_NE(Stdout().find(std::string(kRecovered) + "\n"), std::string::npos) << Stdout();

    const std::string id = std::to_string(window_);
    XDoTool(x_, "windowmove --sync " + id + " 0 0");
    XDoTool(x_, "windowsize --sync " + id + " 1000 740");
    const std::vector<uint32_t> title =
        ExpectedPicture(TitlePageWithNotice(kRecovered), kWidth984, kHeight738);
    Difference d;
    EXPECT_TRUE(WaitForPicture([&](const WindowPixels& p) {
        if (p.width != 1000 || p.height != 740) return false;
        d = PictureDifference(p, title);
        return d.right < 0;
    })) << "the title page does not show the notice: differences from ("
        << d.left << ", " << d.top << ") to (" << d.right << ", " << d.bottom << ")";

    // The dead session's journal is gone; the new one's goes when it ends well.
    const std::vector<fs::path> running = JournalsIn(journals);
    ASSERT_EQ(running.size(), 1u);
    kill(korvel_.pid, SIGTERM);
    ASSERT_TRUE(WaitForExit(&korvel_, kStepTimeoutMs));
    EXPECT_EQ(korvel_.exit_code, 0) << Stderr();
    EXPECT_TRUE(JournalsIn(journals).empty());
}

INSTANTIATE_TEST_SUITE_P(Kills, KorvelKillTest,
                         ::testing::Values(KillDuring::kRest, KillDuring::kAnimate,
                                           KillDuring::kPaintStroke),
                         [](const auto& info) { return std::string(KillName(info.param)); });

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
        std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy",
                                        "XDG_STATE_HOME=" + (dir / "state").string()};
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
