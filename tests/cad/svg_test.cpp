// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-cad svg: a standalone, well-formed document in the file's screen
// pixels, with the elements the program draws for each object, and its lines
// landing on the pixels the render lights.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "cad/cad_runner.h"
#include "cad/drawing_bytes.h"

namespace {

// Counts matches of part, restarting one character after each hit, so overlapping matches all
// count: "aa" in "aaa" gives 2.
int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Every tag closed in order, one root element, nothing but blanks around it.
bool WellFormed(const std::string& xml, std::string* why) {
    // A stack of the names of open elements; a closing tag must match the innermost one.
    std::vector<std::string> open;
    // Counts the elements that open while nothing else is open, so two side-by-side top-level
    // elements give 2.
    int roots = 0;
    size_t pos = 0;
    // An XML declaration is skipped by jumping past its "?>" so that its "<?" is not read as a
    // tag.
    if (xml.rfind("<?xml ", 0) == 0) pos = xml.find("?>") + 2;
    while ((pos = xml.find('<', pos)) != std::string::npos) {
        const size_t end = xml.find('>', pos);
        // The comma expression stores the reason in *why and then returns false.
        if (end == std::string::npos) return *why = "unclosed tag", false;
        const std::string tag = xml.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        // Comments are passed over without touching the stack or the root count.
        if (tag.rfind("!--", 0) == 0) continue;
        if (tag.find('<') != std::string::npos) return *why = "'<' inside " + tag, false;
        if (tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1))
                return *why = "</" + tag.substr(1) + "> closes nothing open", false;
            open.pop_back();
            continue;
        }
        if (open.empty()) ++roots;
        // A tag ending in '/' is self-closing and opens nothing. Otherwise only the element name
        // is kept, cut at the first space or newline: "polyline class=..." gives "polyline".
        if (tag.back() != '/') open.push_back(tag.substr(0, tag.find_first_of(" \n")));
    }
    if (!open.empty()) return *why = "<" + open.back() + "> left open", false;
    if (roots != 1) return *why = std::to_string(roots) + " root elements", false;
    return true;
}

// Writes the fixture into a fresh scratch directory and runs "svg <fixture> -o out.svg" with any
// options after it. It expects exit 0 and nothing on standard output, and returns the written
// document.
std::string Svg(const std::string& fixture, const std::vector<std::string>& options = {}) {
    ScratchDirectory dir;
    dir.Write(fixture, FixtureBytes(fixture));
    std::vector<std::string> args = {"svg", fixture, "-o", "out.svg"};
    args.insert(args.end(), options.begin(), options.end());
    const CadRun run = RunCad(args, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    return dir.Read("out.svg");
}

TEST(KorvelCadSvg, HoldsTheElementsOfEveryObject) {
    const std::string svg = Svg("SAMPLE.CAD");
    std::string why;
    EXPECT_TRUE(WellFormed(svg, &why)) << why;
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" "
                       "viewBox=\"0 0 640 480\">"),
              std::string::npos);
    EXPECT_NE(svg.find("<title>SAMPLE.CAD</title>"), std::string::npos);
    // The spun line: four rings of two points, two meridians back to their start.
    EXPECT_NE(svg.find("<g class=\"spin3d\" id=\"object-1\">"), std::string::npos);
    // Each spin ring has two points and each meridian runs around and back, matching the four
    // rings and two meridians described above.
    EXPECT_EQ(Occurrences(svg, "<polyline class=\"ring\" "), 4);
    EXPECT_EQ(Occurrences(svg, "<polyline class=\"meridian\" "), 2);
    EXPECT_NE(svg.find("<polyline class=\"ring\" points=\"100,100 300,200\"/>"), std::string::npos);
    // The spin leaves 79.99999 and 59.99998: the screen truncates them.
    EXPECT_NE(svg.find("<polyline class=\"meridian\" points=\"100,100 79,100 59,100 80,100 "
                       "100,100\"/>"),
              std::string::npos);
    // The moved triangle as it is now, closed by its repeated first point.
    EXPECT_NE(svg.find("<polyline class=\"polygon\" id=\"object-2\" points=\"370,105 470,125 "
                       "420,255 370,105\"/>"),
              std::string::npos);
    EXPECT_NE(svg.find("<polyline class=\"polygon\" id=\"object-3\" points=\"480,60 560,90 "
                       "600,40\"/>"),
              std::string::npos);
    EXPECT_NE(svg.find("<polyline class=\"polygon\" id=\"object-4\" points=\"192,372 "),
              std::string::npos);
    EXPECT_NE(svg.find("<polyline class=\"polygon\" id=\"object-5\" points=\"298,338 342,338 "
                       "342,382 298,382 298,338\"/>"),
              std::string::npos);
    // The group of points: one pixel square each.
    EXPECT_NE(svg.find("<g class=\"point\" id=\"object-6\""), std::string::npos);
    // A point is a 1 x 1 square centred on its pixel, so its corner is half a pixel up and left: x
    // = 519.5 is pixel 520.
    EXPECT_EQ(Occurrences(svg, "width=\"1\" height=\"1\""), 3);
    EXPECT_NE(svg.find("<rect x=\"519.5\" y=\"309.5\" width=\"1\" height=\"1\"/>"),
              std::string::npos);
    // Previous versions are not drawn: the line before the spin is no element.
    EXPECT_EQ(svg.find("<line "), std::string::npos);
}

TEST(KorvelCadSvg, UsesTheFilesOwnScreenAndWorkArea) {
    const std::string svg = Svg("EGA.CAD");
    // For a 640 x 350 screen the work area is 640 - 8 = 632 wide and 350 - 18 - 28 = 304 tall, the
    // same region that render's crop keeps.
    EXPECT_NE(svg.find("viewBox=\"0 0 640 350\""), std::string::npos);
    EXPECT_NE(svg.find("<clipPath id=\"work-area\"><rect x=\"4\" y=\"18\" width=\"632\" "
                       "height=\"304\"/></clipPath>"),
              std::string::npos);
    EXPECT_NE(svg.find("clip-path=\"url(#work-area)\""), std::string::npos);
    EXPECT_NE(svg.find("<line class=\"line\" id=\"object-1\" x1=\"60\" y1=\"60\" x2=\"580\" "
                       "y2=\"300\"/>"),
              std::string::npos);
    EXPECT_EQ(Occurrences(svg, "<polyline class=\"polygon\" "), 2);
}

TEST(KorvelCadSvg, WhiteOnBlackOrBlackOnWhite) {
    const std::string dark = Svg("EGA.CAD");
    EXPECT_NE(dark.find("class=\"background\" x=\"0\" y=\"0\" width=\"640\" height=\"350\" "
                        "fill=\"#000000\""),
              std::string::npos);
    // The default is white strokes on a black background.
    EXPECT_NE(dark.find("stroke=\"#ffffff\""), std::string::npos);
    const std::string light = Svg("EGA.CAD", {"--light"});
    EXPECT_NE(light.find("fill=\"#ffffff\"/>"), std::string::npos);
    EXPECT_NE(light.find("stroke=\"#000000\""), std::string::npos);
    // In the light document no stroke is white, so the only "#ffffff" left is the background fill.
    EXPECT_EQ(light.find("#ffffff\" stroke-width"), std::string::npos);
    const std::string unclipped = Svg("EGA.CAD", {"--no-clip"});
    // With --no-clip neither the clipPath nor any clip-path reference appears.
    EXPECT_EQ(unclipped.find("clip"), std::string::npos);
}

TEST(KorvelCadSvg, FileNamesAreEscapedInTheTitle) {
    ScratchDirectory dir;
    dir.Write("a&b<c>\".CAD", FixtureBytes("EGA.CAD"));
    // With "-o -" the document goes to standard output, and the title must escape &, <, > and "
    // while the whole stays well-formed.
    const CadRun run = RunCad({"svg", "a&b<c>\".CAD", "-o", "-"}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("<title>a&amp;b&lt;c&gt;&quot;.CAD</title>"), std::string::npos);
    std::string why;
    EXPECT_TRUE(WellFormed(run.out, &why)) << why;
}

// The screen truncates a model coordinate toward zero (121.99999 lights pixel
// 121); the SVG draws the same pixel, for every kind of object.
TEST(KorvelCadSvg, DrawsWhereTheScreenTruncatesNotWhereRoundingWould) {
    // One object of each kind, with every coordinate just below a whole number, so truncation and
    // rounding disagree.
    const std::string bytes =
        DrawingBytes(639, 479,
                     {{LINE_OBJECT, {{121.99999f, 50.7f, 0, 1}, {300.5f, 200.999f, 0, 1}}},
                      {POLYGON_OBJECT, {{200.9f, 300.6f, 0, 1}, {250.99f, 320.5f, 0, 1}}},
                      {POINT_OBJECT, {{121.99999f, 99.9f, 0, 1}}},
                      {SPIN3D_OBJECT,
                       {{400.7f, 100.5f, 0, 1},
                        {400.7f, 150.5f, 0, 1},
                        {460.9f, 100.5f, 0, 1},
                        {460.9f, 150.5f, 0, 1}},
                       2}});
    ScratchDirectory dir;
    dir.Write("NEAR.CAD", bytes);
    const CadRun run = RunCad({"svg", "NEAR.CAD", "-o", "-"}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string& svg = run.out;
    // Truncation gives 121, 50, 300 and 200, where rounding would give 122, 51 and 201 for three
    // of them.
    EXPECT_NE(svg.find("x1=\"121\" y1=\"50\" x2=\"300\" y2=\"200\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("points=\"200,300 250,320\""), std::string::npos) << svg;
    // The point (121.99999, 99.9) truncates to pixel (121, 99), and its square's corner lies half
    // a pixel before that, at (120.5, 98.5).
    EXPECT_NE(svg.find("<rect x=\"120.5\" y=\"98.5\" width=\"1\" height=\"1\"/>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<polyline class=\"ring\" points=\"400,100 400,150\"/>"), std::string::npos)
        << svg;
    // 460.9 truncates to 460, so the meridian goes out to 460 and comes back to 400.
    EXPECT_NE(svg.find("<polyline class=\"meridian\" points=\"400,100 460,100 400,100\"/>"),
              std::string::npos)
        << svg;
}

// Every vertex the SVG places inside the work area is a pixel the render of
// the same file lights.
TEST(KorvelCadSvg, VerticesLandOnThePixelsTheRenderLights) {
    ScratchDirectory dir;
    dir.Write("SAMPLE.CAD", FixtureBytes("SAMPLE.CAD"));
    ASSERT_EQ(RunCad({"svg", "SAMPLE.CAD", "-o", "out.svg"}, dir.path()).exit_code, 0);
    ASSERT_EQ(RunCad({"render", "SAMPLE.CAD", "-o", "out.png"}, dir.path()).exit_code, 0);
    RgbImage picture;
    ASSERT_TRUE(ReadPng(dir.File("out.png"), &picture));
    // The PNG holds only the work area, so screen point (x, y) is picture pixel (x - 4, y - 18). A
    // pixel counts as lit when its red byte is non-zero, and points outside the picture count as
    // unlit.
    auto lit = [&](int x, int y) {
        const int px = x - 4, py = y - 18;
        return px >= 0 && py >= 0 && px < picture.width && py < picture.height &&
               picture.rgb[(static_cast<size_t>(py) * picture.width + px) * 3] != 0;
    };
    const std::string svg = dir.Read("out.svg");
    // Catches every "number,number" pair, which are the polyline points. Line and rect attributes
    // are not comma pairs and are not checked.
    const std::regex pair("(-?[0-9.]+),(-?[0-9.]+)");
    int inside = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pair); it != std::sregex_iterator();
         ++it) {
        // Truncated toward zero, the same way the screen places a coordinate.
        const int x = static_cast<int>(std::trunc(std::stod((*it)[1])));
        const int y = static_cast<int>(std::trunc(std::stod((*it)[2])));
        // Keeps points inside the work area of a 640 x 480 screen: x from 4 to 640 - 5 = 635, y
        // from 18 to 480 - 29 = 451.
        if (x < 4 || y < 18 || x > 635 || y > 451) continue;
        ++inside;
        EXPECT_TRUE(lit(x, y)) << "(" << x << ", " << y << ")";
    }
    // Requires many checked vertices, so an SVG whose points all fall outside the work area cannot
    // pass unnoticed.
    EXPECT_GT(inside, 30);
}

}  // namespace
