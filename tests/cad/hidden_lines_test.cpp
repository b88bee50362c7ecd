// Hidden line removal, in-process: the pixels a stroke lights are the ones the
// program's line drawing lights; a closed face hides exactly what lies behind
// it and inside it; wires hide nothing; a face never hides its own edges.
#include "cad/hidden_lines.h"

#include <gtest/gtest.h>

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

Pixels Cleared(const std::vector<ScreenObject>& objects) {
    const WorkArea screen{0, 0, 639, 479};
    const std::vector<uint8_t> cleared = HiddenLineScene(objects).HiddenOnlyPixels(screen);
    Pixels pixels;
    for (size_t i = 0; i < cleared.size(); ++i)
        if (cleared[i] != 0) pixels.insert({static_cast<int>(i % 640), static_cast<int>(i / 640)});
    return pixels;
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

}  // namespace
