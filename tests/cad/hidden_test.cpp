// SPDX-License-Identifier: GPL-2.0-or-later
// --hidden end to end on the cylinders of cylinder_sights.h, in render and
// svg, and on a square in front of a line.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "cad/cad_runner.h"
#include "cad/cylinder_sights.h"
#include "cad/drawing_bytes.h"

namespace {

// Whether the picture (of the work area, which starts at (4, 18)) lights a
// pixel in the column of a screen point, within rows pixels above or below.
bool LitNear(const RgbImage& picture, double x, double y, int rows) {
    const int px = static_cast<int>(x) - 4;
    const int cy = static_cast<int>(std::lround(y)) - 18;
    for (int py = cy - rows; py <= cy + rows; ++py) {
        if (px >= 0 && py >= 0 && px < picture.width && py < picture.height &&
            picture.At(px, py) != 0)
            return true;
    }
    return false;
}

RgbImage Render(const std::string& fixture, const std::vector<std::string>& options) {
    ScratchDirectory dir;
    dir.Write(fixture, FixtureBytes(fixture));
    std::vector<std::string> args = {"render", fixture};
    args.insert(args.end(), options.begin(), options.end());
    return CadPicture(args, dir, "out.png");
}

TEST(KorvelCadHidden, RenderKeepsWhatIsSeenAndClearsWhatIsBehind) {
    for (const Cylinder& cylinder : Cylinders()) {
        SCOPED_TRACE(cylinder.fixture);
        const RgbImage plain = Render(cylinder.fixture, {});
        const RgbImage hidden = Render(cylinder.fixture, {"--hidden"});
        ASSERT_EQ(plain.width, hidden.width);
        for (const Sight& sight : cylinder.sights) {
            SCOPED_TRACE(sight.what);
            EXPECT_TRUE(LitNear(plain, sight.x, sight.y, 1));
            EXPECT_EQ(LitNear(hidden, sight.x, sight.y, 1), sight.seen);
        }
        // Only pixels are cleared, none is added: what shows is the program's own.
        int cleared = 0;
        for (int y = 0; y < plain.height; ++y) {
            for (int x = 0; x < plain.width; ++x) {
                if (hidden.At(x, y) != 0) {
                    EXPECT_NE(plain.At(x, y), 0u) << x << "," << y;
                }
                cleared += plain.At(x, y) != hidden.At(x, y);
            }
        }
        EXPECT_GT(cleared, 100);
    }
}

struct Segment {
    double x0, y0, x1, y1;
};

// Every straight piece of the drawing's path elements ("M x y L x y ..."; a
// lone "M x y h0" is a dot).
std::vector<Segment> PathSegments(const std::string& svg) {
    std::vector<Segment> segments;
    const std::regex path("<path class=\"[a-z]+\"(?: id=\"[^\"]*\")? d=\"([^\"]*)\"");
    const std::regex step("([ML])(-?[0-9.]+) (-?[0-9.]+)|h0");
    for (auto p = std::sregex_iterator(svg.begin(), svg.end(), path); p != std::sregex_iterator();
         ++p) {
        const std::string d = (*p)[1];
        double x = 0, y = 0;
        for (auto s = std::sregex_iterator(d.begin(), d.end(), step); s != std::sregex_iterator();
             ++s) {
            if ((*s)[0] == "h0") {
                segments.push_back({x, y, x, y});
                continue;
            }
            const double nx = std::stod((*s)[2]), ny = std::stod((*s)[3]);
            if ((*s)[1] == "L") segments.push_back({x, y, nx, ny});
            x = nx;
            y = ny;
        }
    }
    return segments;
}

double Distance(const Segment& s, double x, double y) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double length2 = dx * dx + dy * dy;
    double t = length2 == 0 ? 0 : ((x - s.x0) * dx + (y - s.y0) * dy) / length2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(s.x0 + t * dx - x, s.y0 + t * dy - y);
}

bool DrawnNear(const std::vector<Segment>& segments, double x, double y, double radius) {
    for (const Segment& s : segments)
        if (Distance(s, x, y) <= radius) return true;
    return false;
}

TEST(KorvelCadHidden, SvgCutsTheStrokesWhereTheyPassBehindTheSurface) {
    for (const Cylinder& cylinder : Cylinders()) {
        SCOPED_TRACE(cylinder.fixture);
        ScratchDirectory dir;
        dir.Write(cylinder.fixture, FixtureBytes(cylinder.fixture));
        const CadRun run = RunCad({"svg", "--hidden", cylinder.fixture, "-o", "-"}, dir.path());
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::vector<Segment> segments = PathSegments(run.out);
        ASSERT_GT(segments.size(), 30u);
        for (const Sight& sight : cylinder.sights) {
            SCOPED_TRACE(sight.what);
            EXPECT_EQ(DrawnNear(segments, sight.x, sight.y, 0.75), sight.seen);
        }
    }
    // The bottom rim is one unbroken loop: 15 sides, back to its start.
    ScratchDirectory dir;
    dir.Write("TURNED.CAD", FixtureBytes("TURNED.CAD"));
    const CadRun run = RunCad({"svg", "--hidden", "TURNED.CAD", "-o", "-"}, dir.path());
    EXPECT_NE(run.out.find("<path class=\"meridian\" d=\"M318 317 L318 300 L304 285 L280 274 "
                           "L248 269 L215 271 L186 279 L166 293 L160 309 L166 325 L186 339 "
                           "L215 347 L248 349 L279 343 L304 332 L318 317\"/>"),
              std::string::npos)
        << run.out;
}

// A square in front of a line hides its middle; the square's sides and the
// line's ends stay, in the picture and in the vector drawing alike.
TEST(KorvelCadHidden, ASquareHidesTheMiddleOfALineBehindIt) {
    ScratchDirectory dir;
    dir.Write("SQUARE.CAD", DrawingBytes(639, 479,
                                         {{LINE_OBJECT, {{100, 200, 10, 1}, {500, 200, 10, 1}}},
                                          {POLYGON_OBJECT,
                                           {{200, 150, 0, 1},
                                            {300, 150, 0, 1},
                                            {300, 250, 0, 1},
                                            {200, 250, 0, 1},
                                            {200, 150, 0, 1}}}}));
    const CadRun svg = RunCad({"svg", "--hidden", "SQUARE.CAD", "-o", "-"}, dir.path());
    ASSERT_EQ(svg.exit_code, 0) << svg.err;
    EXPECT_NE(svg.out.find("<path class=\"line\" id=\"object-1\" d=\"M100 200 L200 200 M300 200 "
                           "L500 200\"/>"),
              std::string::npos)
        << svg.out;
    ASSERT_EQ(RunCad({"render", "--hidden", "SQUARE.CAD", "-o", "out.png"}, dir.path()).exit_code,
              0);
    RgbImage picture;
    ASSERT_TRUE(ReadPng(dir.File("out.png"), &picture));
    for (int x = 100; x <= 500; ++x) {
        const bool seen = x <= 200 || x >= 300;
        EXPECT_EQ(picture.At(x - 4, 200 - 18) != 0, seen) << x;
    }
}

}  // namespace
