// SPDX-License-Identifier: GPL-2.0-or-later
// Hidden line removal, in-process: the pixels a stroke lights are the ones the
// program's line drawing lights; a closed face hides exactly what lies behind
// it and inside it; wires hide nothing; a face never hides its own edges.
#include "cad/hidden_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "platform/bgi.h"
#include "support/headless_session.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

TEST(WalkLinePixels, LightsWhatTheProgramsLineDrawingLights) {
    const int kSegments[][4] = {
        {100, 100, 100, 100}, {10, 20, 300, 20},    {300, 20, 10, 20},  {50, 10, 50, 400},
        {50, 400, 50, 10},    {10, 10, 300, 200},   {300, 200, 10, 10}, {10, 200, 300, 10},
        {300, 10, 10, 200},   {20, 30, 90, 400},    {90, 400, 20, 30},  {90, 30, 20, 400},
        {20, 400, 90, 30},    {0, 0, 639, 479},     {5, 5, 105, 105},   {7, 3, 10, 400},
        {600, 2, 3, 7},       {320, 240, 323, 241},
    };
    HeadlessSession session;
    session.StartGraphics();
    for (const auto& s : kSegments) {
        SCOPED_TRACE(testing::Message() << s[0] << "," << s[1] << " to " << s[2] << "," << s[3]);
        cleardevice();
        setcolor(15);
        line(s[0], s[1], s[2], s[3]);
        Pixels program;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (session.Pixel(x, y) == 15) program.insert({x, y});
        Pixels walked;
        int visits = 0;
        WalkLinePixels(s[0], s[1], s[2], s[3], [&](int x, int y, int, int) {
            walked.insert({x, y});
            ++visits;
        });
        EXPECT_EQ(walked, program);
        EXPECT_EQ(visits, static_cast<int>(walked.size()));  // every pixel once
    }
}

ScreenObject Line(int number, ScreenPoint a, ScreenPoint b) {
    return {number, LINE_OBJECT, 0, {a, b}};
}

// The square from (left, top) to (right, bottom) at depth z, as a polygon;
// closed when its last point is its first.
ScreenObject Square(int number, int left, int top, int right, int bottom, float z, bool closed) {
    ScreenObject square{number,
                        POLYGON_OBJECT,
                        0,
                        {{left, top, z}, {right, top, z}, {right, bottom, z}, {left, bottom, z}}};
    if (closed) square.points.push_back({left, top, z});
    return square;
}

// The visible runs of an object's first stroke, as pairs of x coordinates
// (the strokes tested here are horizontal).
std::vector<std::pair<double, double>> VisibleSpans(const std::vector<ScreenObject>& objects,
                                                    int object) {
    const HiddenLineScene scene(objects);
    std::vector<std::pair<double, double>> spans;
    for (const VisibleRun& run : scene.VisibleRuns(object, StrokesOf(objects[object])[0]))
        spans.push_back({run.front().x, run.back().x});
    return spans;
}

// The pixels the strokes light on the screen and are not seen.
Pixels Cleared(const std::vector<ScreenObject>& objects) {
    const WorkArea screen{0, 0, 639, 479};
    const std::vector<uint8_t> seen = HiddenLineScene(objects).SeenPixels(screen);
    Pixels cleared;
    for (const ScreenObject& object : objects) {
        for (const Stroke& stroke : StrokesOf(object)) {
            const std::vector<int>& v = stroke.indexes;
            for (size_t m = 0; m == 0 || m + 1 < v.size(); ++m) {
                const ScreenPoint& a = object.points[static_cast<size_t>(v[m])];
                const ScreenPoint& b =
                    object.points[static_cast<size_t>(v[std::min(m + 1, v.size() - 1)])];
                WalkLinePixels(a.x, a.y, b.x, b.y, [&](int x, int y, int, int) {
                    if (seen[static_cast<size_t>(y) * 640 + x] == 0) cleared.insert({x, y});
                });
            }
        }
    }
    return cleared;
}

TEST(HiddenLines, ASquareInFrontOfALineHidesTheLinesMiddleOnly) {
    const std::vector<ScreenObject> objects = {
        Line(1, {100, 200, 10.0f}, {500, 200, 10.0f}),
        Square(2, 200, 150, 300, 250, 0.0f, true),
    };
    const auto spans = VisibleSpans(objects, 0);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_NEAR(spans[0].first, 100, 1e-9);
    EXPECT_NEAR(spans[0].second, 200, 0.5);
    EXPECT_NEAR(spans[1].first, 300, 0.5);
    EXPECT_NEAR(spans[1].second, 500, 1e-9);

    // The square's own sides light (200, 200) and (300, 200): only the pixels
    // between them are the line's alone.
    Pixels middle;
    for (int x = 201; x <= 299; ++x) middle.insert({x, 200});
    EXPECT_EQ(Cleared(objects), middle);
}

TEST(HiddenLines, NothingIsHiddenWithoutAFaceNearerThanIt) {
    struct Case {
        const char* what;
        std::vector<ScreenObject> objects;
    } const cases[] = {
        {"a square behind the line",
         {Line(1, {100, 200, 10.0f}, {500, 200, 10.0f}), Square(2, 200, 150, 300, 250, 20, true)}},
        {"a square at the line's depth (a flat drawing)",
         {Line(1, {100, 200, 0.0f}, {500, 200, 0.0f}), Square(2, 200, 150, 300, 250, 0, true)}},
        {"an open square (a wire) in front",
         {Line(1, {100, 200, 10.0f}, {500, 200, 10.0f}), Square(2, 200, 150, 300, 250, 0, false)}},
        {"a line in front",
         {Line(1, {100, 200, 10.0f}, {500, 200, 10.0f}),
          Line(2, {300, 100, -50.0f}, {300, 300, -50.0f})}},
        {"the square beside the line",
         {Line(1, {100, 200, 10.0f}, {500, 200, 10.0f}), Square(2, 200, 210, 300, 250, 0, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int object = 0; object < 2; ++object) {
            const HiddenLineScene scene(c.objects);
            for (const Stroke& stroke : StrokesOf(c.objects[object])) {
                const std::vector<VisibleRun> runs = scene.VisibleRuns(object, stroke);
                ASSERT_EQ(runs.size(), 1u);
                EXPECT_EQ(runs[0].size(), stroke.indexes.size());
            }
        }
        EXPECT_TRUE(Cleared(c.objects).empty());
    }
}

TEST(HiddenLines, ASlantedLineIsCutWhereItPassesBehindTheFace) {
    // From 10 in front of the square's plane to 30 behind it: behind from
    // x = 150, where the square begins, to its far side.
    const std::vector<ScreenObject> objects = {
        Line(1, {100, 200, -10.0f}, {300, 200, 30.0f}),
        Square(2, 150, 150, 250, 250, 0.0f, true),
    };
    const auto spans = VisibleSpans(objects, 0);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_NEAR(spans[0].second, 150, 0.5);
    EXPECT_NEAR(spans[1].first, 250, 0.5);
}

// A face seen nearly edge-on (its depth grows 4.5 a pixel) changes depth
// fast across a pixel; its own edges still show whole, in the vector cut and
// on the screen.
TEST(HiddenLines, AFaceNeverHidesItsOwnEdges) {
    const std::vector<ScreenObject> objects = {{1,
                                                POLYGON_OBJECT,
                                                0,
                                                {{100, 100, 0.0f},
                                                 {300, 103, 900.0f},
                                                 {310, 260, 945.0f},
                                                 {90, 250, -45.0f},
                                                 {100, 100, 0.0f}}}};
    const HiddenLineScene scene(objects);
    const Stroke outline = StrokesOf(objects[0])[0];
    const std::vector<VisibleRun> runs = scene.VisibleRuns(0, outline);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].size(), outline.indexes.size());
    EXPECT_TRUE(Cleared(objects).empty());
}

// Cylinders and cones of a seeded random crowd, each a profile spun about a
// vertical axis in 12 rings, then tipped about X and Y, as the screen has it.
std::vector<ScreenObject> Crowd(int count, unsigned seed) {
    std::vector<ScreenObject> objects;
    auto random = [&seed](double lo, double hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (hi - lo) * ((seed >> 8) & 0xFFFF) / 65535.0;
    };
    for (int n = 0; n < count; ++n) {
        const double cx = random(200, 440), cy = random(140, 340), cz = random(-100, 100);
        const double r0 = random(10, 60), r1 = random(0, 60), half = random(20, 90);
        const double tilt_x = random(-1.2, 1.2), tilt_y = random(-1.2, 1.2);
        ScreenObject object{n + 1, SPIN3D_OBJECT, 3, {}};
        for (int k = 0; k < 12; ++k) {
            const double a = k * 3.14159265358979 / 6;
            for (const auto& [r, y] : {std::pair{r0, -half}, {0.5 * (r0 + r1), 0.0}, {r1, half}}) {
                double x = r * std::cos(a), z = r * std::sin(a), yy = y;
                const double y1 = yy * std::cos(tilt_x) - z * std::sin(tilt_x);
                const double z1 = yy * std::sin(tilt_x) + z * std::cos(tilt_x);
                const double x2 = x * std::cos(tilt_y) + z1 * std::sin(tilt_y);
                const double z2 = -x * std::sin(tilt_y) + z1 * std::cos(tilt_y);
                object.points.push_back({static_cast<int>(cx + x2), static_cast<int>(cy + y1),
                                         static_cast<float>(cz + z2)});
            }
        }
        objects.push_back(object);
    }
    return objects;
}

double DistanceToRun(const VisibleRun& run, double x, double y) {
    double best = std::hypot(run[0].x - x, run[0].y - y);
    for (size_t i = 1; i < run.size(); ++i) {
        const double dx = run[i].x - run[i - 1].x, dy = run[i].y - run[i - 1].y;
        const double length2 = dx * dx + dy * dy;
        double t = length2 == 0 ? 0 : ((x - run[i - 1].x) * dx + (y - run[i - 1].y) * dy) / length2;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(run[i - 1].x + t * dx - x, run[i - 1].y + t * dy - y));
    }
    return best;
}

// The screen's depth buffer and the vector cut judge a crowd of overlapping
// surfaces alike, pixel for pixel, but where strokes cross or pass behind an
// edge.
TEST(HiddenLines, TheScreenAndTheVectorCutSeeTheSameCrowd) {
    const std::vector<ScreenObject> objects = Crowd(120, 17);
    const WorkArea screen{0, 0, 639, 479};
    const HiddenLineScene scene(objects);
    const std::vector<uint8_t> seen = scene.SeenPixels(screen);
    // Pixel by pixel: whether a seen run of a stroke that lights it passes
    // through it.
    std::vector<uint8_t> lit(640 * 480, 0), cut_seen(640 * 480, 0);
    for (size_t o = 0; o < objects.size(); ++o) {
        for (const Stroke& stroke : StrokesOf(objects[o])) {
            const std::vector<VisibleRun> runs = scene.VisibleRuns(static_cast<int>(o), stroke);
            const std::vector<int>& v = stroke.indexes;
            for (size_t m = 0; m + 1 < v.size(); ++m) {
                const ScreenPoint& a = objects[o].points[static_cast<size_t>(v[m])];
                const ScreenPoint& b = objects[o].points[static_cast<size_t>(v[m + 1])];
                WalkLinePixels(a.x, a.y, b.x, b.y, [&](int x, int y, int, int) {
                    if (!screen.Contains(x, y)) return;
                    const size_t at = static_cast<size_t>(y) * 640 + x;
                    lit[at] = 1;
                    for (const VisibleRun& run : runs)
                        if (DistanceToRun(run, x, y) <= 0.75) cut_seen[at] = 1;
                });
            }
        }
    }
    int pixels = 0, agree = 0, shown = 0;
    for (size_t at = 0; at < lit.size(); ++at) {
        if (lit[at] == 0) continue;
        ++pixels;
        agree += seen[at] == cut_seen[at];
        shown += seen[at];
    }
    EXPECT_GT(shown, pixels / 10);      // the crowd is seen in part...
    EXPECT_LT(shown, pixels * 9 / 10);  // ...and hidden in part
    EXPECT_GE(agree, pixels * 97 / 100) << agree << " of " << pixels;
}

// Passing over faces and strokes behind everything already drawn saves most
// of the work in a crowd, and changes not one pixel.
TEST(HiddenLines, PassingOverCoveredFacesChangesNothing) {
    const std::vector<ScreenObject> objects = Crowd(120, 17);
    const WorkArea screen{0, 0, 639, 479};
    HiddenLineScene scene(objects);
    const std::vector<uint8_t> quick = scene.SeenPixels(screen);
    scene.PassOverCoveredFaces(false);
    EXPECT_TRUE(quick == scene.SeenPixels(screen));
}

// Each pixel is seen or not by the faces and strokes there alone: the screen
// done in strips of 20 rows is the screen done whole, pixel for pixel.
TEST(HiddenLines, AnyPartOfTheScreenIsSeenAsInTheWhole) {
    const std::vector<ScreenObject> objects = Crowd(120, 17);
    const HiddenLineScene scene(objects);
    const std::vector<uint8_t> whole = scene.SeenPixels({0, 0, 639, 479});
    std::vector<uint8_t> strips;
    for (int top = 0; top < 480; top += 20) {
        const std::vector<uint8_t> strip = scene.SeenPixels({0, top, 639, top + 19});
        strips.insert(strips.end(), strip.begin(), strip.end());
    }
    EXPECT_TRUE(strips == whole);
    EXPECT_GT(std::count(whole.begin(), whole.end(), 1), 5000);
}

// The vector cut passes over segments the depth buffer shows behind
// everything; what it leaves out of a crowd is a matter of slivers between
// faces narrower than a pixel.
TEST(HiddenLines, TheVectorCutPassesOverWhatIsBehindToWithinAPixel) {
    const std::vector<ScreenObject> objects = Crowd(120, 17);
    const WorkArea screen{0, 0, 639, 479};
    HiddenLineScene quick(objects, screen), exact(objects, screen);
    exact.PassOverCoveredFaces(false);
    auto length = [](const std::vector<VisibleRun>& runs) {
        double total = 0;
        for (const VisibleRun& run : runs)
            for (size_t i = 1; i < run.size(); ++i)
                total += std::hypot(run[i].x - run[i - 1].x, run[i].y - run[i - 1].y);
        return total;
    };
    double seen = 0, difference = 0;
    for (size_t o = 0; o < objects.size(); ++o) {
        for (const Stroke& stroke : StrokesOf(objects[o])) {
            const double q = length(quick.VisibleRuns(static_cast<int>(o), stroke));
            const double e = length(exact.VisibleRuns(static_cast<int>(o), stroke));
            EXPECT_LE(q, e + 1e-6);  // only ever less is shown
            EXPECT_LE(e - q, 1.0);
            seen += e;
            difference += e - q;
        }
    }
    EXPECT_GT(seen, 1000);
    EXPECT_LT(difference, seen / 1000);
}

}  // namespace
