// SPDX-License-Identifier: GPL-2.0-or-later
// The Create scenarios of tests/scenarios run through korvel-replay on a VGA and
// on a CGA display; what they stored is read back from the drawing file they
// saved, what they showed from their screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/cad_format.h"
#include "support/png_image.h"
#include "support/replay_runner.h"

namespace {

// One display the scenarios run on. `video` goes to --video, `mode_key` is pressed on the mode
// screen, `name` names the test instance, and `maxy` is the last screen row.
struct Display {
    const char* name;
    const char* video;
    const char* mode_key;
    int maxy;
};

// VGA has 480 rows and CGA has 200, so maxy is 479 and 199.
const Display kDisplays[] = {{"VGA", "vga", "V", 479}, {"CGA", "cga", "C", 199}};

// Reads the whole file as bytes. A file that cannot be opened yields an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The title page, the mode, the greeting: the scenario starts at the menu bar.
std::string Scenario(const Display& display, const std::string& name) {
    // Scenario files are read from the source tree, so the tests do not depend on the build
    // directory.
    std::string body = ReadText(std::string(KORVEL_SOURCE_DIR) + "/tests/scenarios/" + name);
    EXPECT_FALSE(body.empty()) << name;
    // These keys pass the title page, choose the display mode, confirm, and take the greeting's
    // choice. The scenario body then starts at the menu bar.
    return "key Enter\nkey " + std::string(display.mode_key) +
           "\nkey Enter\nchoose Go For It Dude\n" + body;
}

ReplayResult RunScenario(const Display& display, const std::string& name,
                         std::vector<std::string> args = {}) {
    // The --video pair goes before the caller's own arguments.
    args.insert(args.begin(), {"--video", display.video});
    ReplayResult result = RunReplay(Scenario(display, name), {.args = args});
    // A failing run reports its stderr, but the result is still returned so the checks on its
    // files still run.
    EXPECT_EQ(result.exit_code, 0) << name << " on " << display.name << ":\n" << result.err;
    return result;
}

// ---- The drawing file, as far as these scenarios need it ------------------------

struct StoredObject {
    // The defaults only stand until ReadDrawing fills every field from a record head.
    int ident = -1, operation = -1, num_pts = 0, pts_per_side = -1, undo_follows = -1;
    // Per point this holds x, y, z and h, in that order.
    std::vector<float> xyzh;  // 4 floats a point

    float X(int i) const { return xyzh[4 * i]; }
    float Y(int i) const { return xyzh[4 * i + 1]; }
    // The coordinates are truncated toward zero rather than rounded: 299.9 gives 299.
    std::pair<int, int> Screen(int i) const {
        return {static_cast<int>(std::trunc(X(i))), static_cast<int>(std::trunc(Y(i)))};
    }
};

struct StoredDrawing {
    int maxx = 0, maxy = 0, count = 0;
    std::vector<StoredObject> objects;
};

// Decodes the header, then record after record until the bytes run out. It returns false on a
// short header or a record cut short, possibly leaving `drawing` partly filled.
bool ReadDrawing(const std::string& path, StoredDrawing* drawing) {
    std::string bytes = ReadText(path);
    if (bytes.size() < kCadHeaderBytes) return false;
    const CadHeader header = DecodeCadHeader(bytes.data());
    drawing->maxx = header.maxx;
    drawing->maxy = header.maxy;
    drawing->count = header.count;
    size_t at = kCadHeaderBytes;
    // The loop requires the records to end exactly at the end of the file.
    while (at < bytes.size()) {
        if (at + kCadRecordHeadBytes > bytes.size()) return false;
        const CadRecordHead head = DecodeRecordHead(bytes.data() + at);
        StoredObject ob;
        ob.ident = head.fields.Ident;
        ob.operation = head.fields.Operation;
        ob.num_pts = head.fields.NumPts;
        ob.pts_per_side = head.fields.PtsPerSide;
        ob.undo_follows = head.undo_follows;
        at += kCadRecordHeadBytes;
        // A negative point count is rejected before it can be used in the size check.
        if (ob.num_pts < 0 || at + kCadPointBytes * ob.num_pts > bytes.size()) return false;
        for (int i = 0; i < ob.num_pts; ++i, at += kCadPointBytes) {
            const VECTOR3D_TYPE p = DecodePoint(bytes.data() + at);
            ob.xyzh.insert(ob.xyzh.end(), {p.x, p.y, p.z, p.h});
        }
        drawing->objects.push_back(ob);
    }
    return true;
}

std::vector<std::pair<int, int>> ScreenPoints(const StoredObject& ob) {
    std::vector<std::pair<int, int>> pts;
    for (int i = 0; i < ob.num_pts; ++i) pts.push_back(ob.Screen(i));
    return pts;
}

// ---- Screenshots -------------------------------------------------------------------

struct Picture : RgbImage {
    // At gives a packed 24-bit colour, so only exact white or exact black match.
    bool White(int x, int y) const { return At(x, y) == 0xFFFFFF; }
    bool Black(int x, int y) const { return At(x, y) == 0x000000; }
    // Both corners are inclusive: (20, 55, 130, 65) covers 111 by 11 pixels.
    int WhiteIn(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) n += White(x, y);
        return n;
    }
};

bool ReadPicture(const std::string& path, Picture* picture) {
    return ReadPng(path, picture);
}

class CreateScenario : public testing::TestWithParam<Display> {};

TEST_P(CreateScenario, OneFigureOfEachKind) {
    const Display& display = GetParam();
    ReplayResult result = RunScenario(display, "create_figures.replay");
    StoredDrawing drawing;
    ASSERT_TRUE(ReadDrawing(result.directory + "/FIGURES.CAD", &drawing));
    EXPECT_EQ(drawing.maxy, display.maxy);
    // Both the count in the header and the records read back must come to ten.
    EXPECT_EQ(drawing.count, 10);
    ASSERT_EQ(drawing.objects.size(), 10u);
    for (const StoredObject& ob : drawing.objects) {
        EXPECT_EQ(ob.operation, 0);
        EXPECT_EQ(ob.pts_per_side, 0);
        EXPECT_EQ(ob.undo_follows, 0);
    }
    using Points = std::vector<std::pair<int, int>>;
    struct Expected {
        const char* what;
        int ident;
        Points points;
    };
    // The entries follow the order the scenario makes the figures in. The strokes step by 3 like
    // Zigzag: the thinned one keeps samples 0, 5 and 10 and then the last, 11.
    const Expected expected[] = {
        {"closed triangle", 2, {{200, 40}, {300, 40}, {250, 100}, {200, 40}}},
        {"first separate point", 0, {{200, 130}}},
        {"second separate point", 0, {{210, 130}}},
        {"point group", 0, {{230, 130}, {240, 135}, {250, 140}}},
        {"thinned stroke", 2, {{300, 120}, {315, 126}, {330, 120}, {333, 126}}},
        {"unthinned stroke", 2, {{300, 150}, {303, 156}, {306, 150}, {309, 156}}},
        {"circle", 2, {}},
        {"box", 2, {{566, 126}, {594, 126}, {594, 154}, {566, 154}, {566, 126}}},
        {"rectangle", 2, {{396, 136}, {404, 136}, {404, 144}, {396, 144}, {396, 136}}},
        {"line", 1, {{20, 160}, {120, 160}}},
    };
    for (size_t i = 0; i < drawing.objects.size(); ++i) {
        EXPECT_EQ(drawing.objects[i].ident, expected[i].ident) << expected[i].what;
        if (!expected[i].points.empty()) {
            EXPECT_EQ(ScreenPoints(drawing.objects[i]), expected[i].points) << expected[i].what;
        }
    }
    // The circle's points are checked here by value rather than through the table.
    const StoredObject& circle = drawing.objects[6];
    ASSERT_EQ(circle.num_pts, 4);
    EXPECT_EQ(circle.Screen(2), std::make_pair(530, 100)) << "a corner straight right";
    EXPECT_NEAR(circle.X(0), 485.0f, 1e-3);
    EXPECT_NEAR(circle.X(3), circle.X(0), 1e-3);
    EXPECT_NEAR(circle.Y(3), circle.Y(0), 1e-3);

    Picture shot;
    ASSERT_TRUE(ReadPicture(result.directory + "/figures.png", &shot));
    // The screenshot has maxy + 1 rows: 480 on VGA and 200 on CGA.
    EXPECT_EQ(shot.height, display.maxy + 1);
    EXPECT_TRUE(shot.White(400, 50)) << "the refused polygon's edge is still shown";
    EXPECT_TRUE(shot.White(250, 40)) << "triangle";
    EXPECT_TRUE(shot.White(240, 135)) << "point group";
    // (303, 126) is the thinned stroke's sample 1, which thinning drops; (303, 156) is the same
    // sample in the unthinned stroke.
    EXPECT_TRUE(shot.Black(303, 126)) << "a sample the thinning dropped";
    EXPECT_TRUE(shot.White(303, 156)) << "a sample kept without thinning";
    EXPECT_TRUE(shot.White(530, 100)) << "circle";
    EXPECT_TRUE(shot.White(580, 154)) << "box";
    EXPECT_TRUE(shot.White(400, 144)) << "rectangle";
    EXPECT_TRUE(shot.White(70, 160)) << "line";
}

TEST_P(CreateScenario, ACancelAtEachGestureKeepsTheFiguresMadeBefore) {
    const Display& display = GetParam();
    ReplayResult result = RunScenario(display, "create_cancels.replay");
    StoredDrawing drawing;
    ASSERT_TRUE(ReadDrawing(result.directory + "/CANCELS.CAD", &drawing));
    EXPECT_EQ(drawing.count, 7);
    ASSERT_EQ(drawing.objects.size(), 7u);
    const int idents[] = {1, 2, 2, 2, 2, 2, 2};
    // Each entry is the point count of the object with the same index in `idents`.
    const int counts[] = {2, 9, 9, 9, 5, 5, 5};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(drawing.objects[i].ident, idents[i]) << "object " << i;
        EXPECT_EQ(drawing.objects[i].num_pts, counts[i]) << "object " << i;
    }
    EXPECT_EQ(ScreenPoints(drawing.objects[0]),
              (std::vector<std::pair<int, int>>{{20, 40}, {120, 40}}));

    Picture shot;
    ASSERT_TRUE(ReadPicture(result.directory + "/cancels.png", &shot));
    // No rubber band, marker or wiped stroke is left where the cancels happened.
    EXPECT_EQ(shot.WhiteIn(20, 55, 130, 65), 0) << "the dropped line";
    // Each box spans the area where the scenario made and then cancelled those gestures.
    EXPECT_EQ(shot.WhiteIn(230, 40, 320, 165), 0) << "the cancelled circles";
    EXPECT_EQ(shot.WhiteIn(430, 40, 620, 165), 0) << "the cancelled boxes and the stroke";
    EXPECT_TRUE(shot.White(204, 100)) << "a circle made before";
    EXPECT_TRUE(shot.White(404, 100)) << "a box made before";
}

TEST_P(CreateScenario, ObjectsThatDoNotFitAreReportedAndTheDrawingStaysUsable) {
    const Display& display = GetParam();
    // A 300-byte heap limit leaves room for the line but not for the later figures.
    ReplayResult result =
        RunScenario(display, "create_memory_objects.replay", {"--heap-limit", "300"});
    StoredDrawing drawing;
    ASSERT_TRUE(ReadDrawing(result.directory + "/MEMORY.CAD", &drawing));
    EXPECT_EQ(drawing.count, 1) << "the counts raised for the refused objects were lowered";
    ASSERT_EQ(drawing.objects.size(), 1u);
    EXPECT_EQ(drawing.objects[0].ident, 1);

    Picture shot;
    ASSERT_TRUE(ReadPicture(result.directory + "/memory.png", &shot));
    EXPECT_TRUE(shot.White(70, 40)) << "the line is shown";
    EXPECT_EQ(shot.WhiteIn(195, 35, 340, 130), 0) << "nothing of the refused figures";
}

TEST_P(CreateScenario, BuffersThatCannotGrowAreReportedAndTheDrawingStaysUsable) {
    const Display& display = GetParam();
    ReplayResult result =
        RunScenario(display, "create_memory_growth.replay", {"--heap-limit", "20"});
    // No status at all may be the not-enough-points message.
    for (const std::string& status : result.Statuses())
        EXPECT_NE(status, "Not enough points for a polygon");
    Picture shot;
    ASSERT_TRUE(ReadPicture(result.directory + "/growth.png", &shot));
    EXPECT_EQ(shot.WhiteIn(95, 35, 340, 130), 0) << "no edges or samples are left";
}

INSTANTIATE_TEST_SUITE_P(Displays, CreateScenario, testing::ValuesIn(kDisplays),
                         [](const testing::TestParamInfo<Display>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
