// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-cad pdf, read back by poppler: the page's size and text (pdfinfo,
// pdftotext) and the page as a picture (pdftoppm), where the drawing's frame
// gives the way back from the page to the screen's pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cad/cad_runner.h"
#include "cad/cylinder_sights.h"
#include "cad/drawing_bytes.h"
#include "support/replay_runner.h"

namespace {

// A program of poppler-utils, found on the PATH as a shell would.
std::string Poppler(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (std::filesystem::exists(candidate)) return candidate.string();
    }
    return "/usr/bin/" + name;
}

// Runs a poppler program in the directory; its standard output.
std::string RunPoppler(const std::string& name, const std::vector<std::string>& args,
                       const ScratchDirectory& dir) {
    std::vector<std::string> argv = {Poppler(name)};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string out = dir.File("../poppler-out.txt"), err = dir.File("../poppler-err.txt");
    const int status = RunProcess(argv, dir.path(), out, err);
    std::ifstream text(out, std::ios::binary);
    std::ostringstream content;
    content << text.rdbuf();
    EXPECT_EQ(status, 0) << name << " (install poppler-utils)";
    return content.str();
}

// A page in shades of grey, 0 black to 255 white.
struct GreyPage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    bool Ink(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               pixels[static_cast<size_t>(y) * width + x] < 128;
    }
};

// pdftoppm's picture of page 1 at 200 dots an inch.
GreyPage Rasterise(const ScratchDirectory& dir, const std::string& pdf) {
    RunPoppler("pdftoppm", {"-r", "200", "-gray", "-f", "1", "-l", "1", pdf, "page"}, dir);
    GreyPage page;
    std::string name;
    for (const std::string& file : dir.Names())
        if (file.rfind("page", 0) == 0) name = file;
    std::istringstream in(dir.Read(name));
    std::string magic;
    int maxval = 0;
    in >> magic >> page.width >> page.height >> maxval;
    in.get();
    page.pixels.resize(static_cast<size_t>(page.width) * page.height);
    in.read(reinterpret_cast<char*>(page.pixels.data()),
            static_cast<std::streamsize>(page.pixels.size()));
    EXPECT_EQ(magic, "P5");
    std::filesystem::remove(dir.File(name));
    return page;
}

// Where the drawing's frame lies on the page (the middles of its lines), and
// so where a screen point lands: the frame is the work area's edge.
struct Frame {
    double left = 0, top = 0, right = 0, bottom = 0;
    int work_left = 4, work_top = 18, work_right = 636, work_bottom = 452;  // pixel edges

    // A screen point is drawn at the centre of its pixel.
    double X(double x) const {
        return left + (x + 0.5 - work_left) * (right - left) / (work_right - work_left);
    }
    double Y(double y) const {
        return top + (y + 0.5 - work_top) * (bottom - top) / (work_bottom - work_top);
    }
};

// The frame is the first ink from the top and from the left; the title block
// below it ends where the frame does.
Frame FindFrame(const GreyPage& page) {
    auto middle_of_run = [](auto ink, int from, int limit) {
        int start = from;
        while (start < limit && !ink(start)) ++start;
        int end = start;
        while (end < limit && ink(end)) ++end;
        return 0.5 * (start + end - 1);
    };
    Frame frame;
    int top_row = 0;
    while (top_row < page.height) {
        bool any = false;
        for (int x = 0; x < page.width && !any; ++x) any = page.Ink(x, top_row);
        if (any) break;
        ++top_row;
    }
    const int probe_row = top_row + 40;  // well inside the frame, below its top line
    frame.left = middle_of_run([&](int x) { return page.Ink(x, probe_row); }, 0, page.width);
    int right_end = page.width - 1;
    while (right_end > 0 && !page.Ink(right_end, probe_row)) --right_end;
    int right_start = right_end;
    while (right_start > 0 && page.Ink(right_start - 1, probe_row)) --right_start;
    frame.right = 0.5 * (right_start + right_end);
    const int probe_column = static_cast<int>(frame.left) + 40;
    frame.top = middle_of_run([&](int y) { return page.Ink(probe_column, y); }, 0, page.height);
    // Down the left edge to where the frame's bottom line turns away.
    int bottom = top_row;
    const int left_column = static_cast<int>(std::lround(frame.left));
    while (bottom + 1 < page.height && page.Ink(left_column, bottom + 1)) ++bottom;
    int bottom_start = bottom;
    while (bottom_start > top_row && page.Ink(left_column + 40, bottom_start - 1)) --bottom_start;
    frame.bottom = page.Ink(left_column + 40, bottom) ? 0.5 * (bottom_start + bottom) : bottom;
    return frame;
}

bool InkNear(const GreyPage& page, const Frame& frame, double x, double y) {
    const int px = static_cast<int>(std::lround(frame.X(x)));
    const int py = static_cast<int>(std::lround(frame.Y(y)));
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (page.Ink(px + dx, py + dy)) return true;
    return false;
}

TEST(KorvelCadPdf, HiddenLinesAreGoneFromThePrintedPage) {
    for (const Cylinder& cylinder : Cylinders()) {
        SCOPED_TRACE(cylinder.fixture);
        ScratchDirectory dir;
        dir.Write(cylinder.fixture, FixtureBytes(cylinder.fixture));
        ASSERT_EQ(RunCad({"pdf", cylinder.fixture, "-o", "plain.pdf"}, dir.path()).exit_code, 0);
        const CadRun run =
            RunCad({"pdf", "--hidden", cylinder.fixture, "-o", "hidden.pdf"}, dir.path());
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const GreyPage plain = Rasterise(dir, "plain.pdf");
        const GreyPage hidden = Rasterise(dir, "hidden.pdf");
        const Frame frame = FindFrame(plain);
        // A4 landscape at 200 dots an inch, the 632 x 434 work area at 4:3.
        EXPECT_EQ(plain.width, 2339);
        EXPECT_EQ(plain.height, 1654);
        EXPECT_NEAR((frame.right - frame.left) / (frame.bottom - frame.top),
                    (632.0 / 640 * 4) / (434.0 / 480 * 3), 0.01);
        for (const Sight& sight : cylinder.sights) {
            SCOPED_TRACE(sight.what);
            EXPECT_TRUE(InkNear(plain, frame, sight.x, sight.y));
            EXPECT_EQ(InkNear(hidden, frame, sight.x, sight.y), sight.seen);
        }
    }
}

// The page keeps the screen's own shape: a CGA pixel is 2.4 times as tall as
// wide. Lines land where the screen truncates their points, and stop at the
// work area's edge unless --no-clip.
TEST(KorvelCadPdf, KeepsTheScreensShapeAndPixels) {
    ScratchDirectory dir;
    dir.Write("CGA.CAD",
              DrawingBytes(639, 199,
                           {{LINE_OBJECT, {{121.99999f, 40, 0, 1}, {121.99999f, 150, 0, 1}}},
                            {LINE_OBJECT, {{300, 100, 0, 1}, {900, 100, 0, 1}}}}));
    ASSERT_EQ(RunCad({"pdf", "CGA.CAD", "-o", "cga.pdf"}, dir.path()).exit_code, 0);
    const GreyPage page = Rasterise(dir, "cga.pdf");
    Frame frame = FindFrame(page);
    frame.work_bottom = 172;  // 200 - 28
    EXPECT_NEAR((frame.right - frame.left) / (frame.bottom - frame.top),
                (632.0 / 640 * 4) / (154.0 / 200 * 3), 0.01);
    // The vertical line: in pixel 121's column, not 122's.
    const int row = static_cast<int>(frame.Y(95));
    double ink_sum = 0, ink_count = 0;
    for (int x = static_cast<int>(frame.X(115)); x < frame.X(128); ++x) {
        if (page.Ink(x, row)) {
            ink_sum += x;
            ++ink_count;
        }
    }
    ASSERT_GT(ink_count, 0);
    EXPECT_LT(std::fabs(ink_sum / ink_count - frame.X(121)),
              std::fabs(ink_sum / ink_count - frame.X(122)));
    // The horizontal line ends at the frame.
    const int line_row = static_cast<int>(std::lround(frame.Y(100)));
    EXPECT_TRUE(page.Ink(static_cast<int>(frame.X(630)), line_row));
    EXPECT_FALSE(page.Ink(static_cast<int>(frame.right) + 6, line_row));

    ASSERT_EQ(RunCad({"pdf", "CGA.CAD", "--no-clip", "-o", "whole.pdf"}, dir.path()).exit_code, 0);
    const GreyPage whole = Rasterise(dir, "whole.pdf");
    const Frame unclipped = FindFrame(whole);
    // The frame now reaches out to the line's end at x = 900.
    EXPECT_NEAR((unclipped.right - unclipped.left) / (unclipped.bottom - unclipped.top),
                ((901.0 - 4) / 640 * 4) / (154.0 / 200 * 3), 0.01);
}

TEST(KorvelCadPdf, OnePagePerDrawingWithATitleBlock) {
    ScratchDirectory dir;
    dir.Write("SAMPLE.CAD", FixtureBytes("SAMPLE.CAD"));
    dir.Write("EGA.CAD", FixtureBytes("EGA.CAD"));
    auto utc = [](int year, unsigned month, unsigned day, int hour, int minute, int second) {
        return std::chrono::file_clock::from_sys(
            std::chrono::sys_days{std::chrono::year{year} / month / day} +
            std::chrono::hours{hour} + std::chrono::minutes{minute} + std::chrono::seconds{second});
    };
    std::filesystem::last_write_time(dir.File("SAMPLE.CAD"), utc(2001, 2, 3, 4, 5, 6));
    std::filesystem::last_write_time(dir.File("EGA.CAD"), utc(2003, 4, 5, 6, 7, 8));
    const CadRun run = RunCad(
        {"pdf", "SAMPLE.CAD", "EGA.CAD", "--paper", "letter", "--portrait", "-o", "both.pdf"},
        dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // pdfinfo's lines with the blanks after the colon made one.
    std::string info;
    bool blank = false;
    for (char c : RunPoppler("pdfinfo", {"-isodates", "both.pdf"}, dir)) {
        if (c == ' ' && blank) continue;
        blank = c == ' ';
        info += c;
    }
    EXPECT_NE(info.find("Pages: 2\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size: 612 x 792 pts (letter)"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator: korvel-cad " KORVEL_VERSION), std::string::npos) << info;
    // The document is dated as its newest drawing.
    EXPECT_NE(info.find("CreationDate: 2003-04-05T06:07:08Z"), std::string::npos) << info;
    const std::string text = RunPoppler("pdftotext", {"-layout", "both.pdf", "-"}, dir);
    for (const char* line :
         {"SAMPLE.CAD", "Saved on a 640 x 480 (VGA) screen", "6 objects",
          "File dated 2001-02-03 04:05 UTC", "EGA.CAD", "Saved on a 640 x 350 (EGA) screen",
          "3 objects", "File dated 2003-04-05 06:07 UTC"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    EXPECT_LT(text.find("SAMPLE.CAD"), text.find("EGA.CAD"));
    EXPECT_LT(text.find("6 objects"), text.find("\f"));  // the first page is SAMPLE.CAD's
}

bool LightNear(const GreyPage& page, double x, double y) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (!page.Ink(static_cast<int>(std::lround(x)) + dx,
                          static_cast<int>(std::lround(y)) + dy))
                return true;
    return false;
}

TEST(KorvelCadPdf, DarkPagesAndStandardOutput) {
    ScratchDirectory dir;
    dir.Write("CYLINDER.CAD", FixtureBytes("CYLINDER.CAD"));
    const CadRun to_stdout = RunCad({"pdf", "CYLINDER.CAD", "--dark", "-o", "-"}, dir.path());
    ASSERT_EQ(to_stdout.exit_code, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out.rfind("%PDF-", 0), 0u);
    dir.Write("dark.pdf", to_stdout.out);
    ASSERT_EQ(RunCad({"pdf", "CYLINDER.CAD", "--light", "-o", "light.pdf"}, dir.path()).exit_code,
              0);
    const GreyPage page = Rasterise(dir, "dark.pdf");
    const Frame frame = FindFrame(Rasterise(dir, "light.pdf"));  // the same place on the page
    // Black inside the frame, white lines on it; white paper outside.
    EXPECT_TRUE(page.Ink(static_cast<int>(frame.X(500)), static_cast<int>(frame.Y(400))));
    EXPECT_FALSE(LightNear(page, frame.X(500), frame.Y(400)));
    EXPECT_TRUE(LightNear(page, frame.X(231.5), frame.Y(131)));
    EXPECT_FALSE(page.Ink(static_cast<int>(frame.left) - 10, static_cast<int>(frame.Y(200))));
}

TEST(KorvelCadPdf, ADamagedFileStopsThePrintAndKeepsAnOldOne) {
    ScratchDirectory dir;
    dir.Write("GOOD.CAD", FixtureBytes("SAMPLE.CAD"));
    dir.Write("CUT.CAD", FixtureBytes("SAMPLE.CAD").substr(0, 1200));
    dir.Write("old.pdf", "an older print");
    const CadRun run =
        RunCad({"pdf", "GOOD.CAD", "CUT.CAD", "GONE.CAD", "-o", "old.pdf"}, dir.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err,
              "korvel-cad: CUT.CAD: byte 1200: the file ends inside the points of object 6: 3 "
              "points of 16 bytes from byte 1158 need 48 bytes, only 42 are left\n"
              "korvel-cad: GONE.CAD: cannot read: No such file or directory\n");
    EXPECT_EQ(dir.Read("old.pdf"), "an older print");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"CUT.CAD", "GOOD.CAD", "old.pdf"}));
}

}  // namespace
