// --hidden end to end, on a cylinder the program made (CYLINDER.CAD: a
// vertical line spun about a vertical axis, turned 12 degrees about Y and 30
// about X). Its open bottom faces the viewer: the bottom rim shows whole, the
// far half of the top rim and the rings at the back lie behind the surface,
// save where the open end lets them be seen.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "cad/cad_runner.h"
#include "cad/drawing_bytes.h"

namespace {

struct Sight {
    const char* what;
    double x, y;  // a point of a stroke, in screen pixels
    bool seen;
};

// Points of the strokes (the file's own screen pixels) and whether they are
// seen: on the rims halfway between two rings, on the rings where they pass
// behind the front and where the open end shows them.
const Sight kCylinderSights[] = {
    {"top rim, near half", 231.5, 131, true},
    {"top rim, far half", 231.5, 209, false},
    {"top rim, far half by the side", 200.5, 204, false},
    {"bottom rim, near half", 231.5, 270, true},
    {"bottom rim, far half", 231.5, 348, true},
    {"ring at the front", 248, 200, true},
    {"ring at the back, behind the front", 279, 240, false},
    {"ring at the back, seen through the open end", 279, 320, true},
};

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

RgbImage Render(const std::vector<std::string>& options) {
    ScratchDirectory dir;
    dir.Write("CYLINDER.CAD", FixtureBytes("CYLINDER.CAD"));
    std::vector<std::string> args = {"render", "CYLINDER.CAD", "-o", "out.png"};
    args.insert(args.end(), options.begin(), options.end());
    const CadRun run = RunCad(args, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    RgbImage picture;
    EXPECT_TRUE(ReadPng(dir.File("out.png"), &picture));
    return picture;
}

TEST(KorvelCadHidden, RenderKeepsWhatIsSeenAndClearsWhatIsBehind) {
    const RgbImage plain = Render({});
    const RgbImage hidden = Render({"--hidden"});
    ASSERT_EQ(plain.width, hidden.width);
    for (const Sight& sight : kCylinderSights) {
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
    EXPECT_GT(cleared, 150);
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
    ScratchDirectory dir;
    dir.Write("CYLINDER.CAD", FixtureBytes("CYLINDER.CAD"));
    const CadRun run = RunCad({"svg", "--hidden", "CYLINDER.CAD", "-o", "-"}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::vector<Segment> segments = PathSegments(run.out);
    ASSERT_GT(segments.size(), 30u);
    for (const Sight& sight : kCylinderSights) {
        SCOPED_TRACE(sight.what);
        EXPECT_EQ(DrawnNear(segments, sight.x, sight.y, 0.75), sight.seen);
    }
    // The bottom rim is one unbroken loop: 15 sides, back to its start.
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
