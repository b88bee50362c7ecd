// SPDX-License-Identifier: GPL-2.0-or-later
// The Objects scenarios of tests/scenarios run through korvel-replay on a VGA
// display; what they stored is read back from the drawing file each one saved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/cad_format.h"
#include "support/replay_runner.h"

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Title page, VGA mode, greeting: the scenario starts at the menu bar.
ReplayResult RunScenario(const std::string& name) {
    std::string body = ReadBytes(std::string(KORVEL_SOURCE_DIR) + "/tests/scenarios/" + name);
    EXPECT_FALSE(body.empty()) << name;
    ReplayResult result = RunReplay("key Enter\nkey V\nkey Enter\nchoose Go For It Dude\n" + body);
    EXPECT_EQ(result.exit_code, 0) << name << ":\n" << result.err;
    return result;
}

// ---- The drawing file: records with their undo records attached -----------------

struct StoredRecord {
    int ident = -1, operation = -1, num_pts = 0, pts_per_side = -1, undo_follows = 0;
    std::vector<float> xyzh;  // 4 floats a point

    float X(int i) const { return xyzh[4 * i]; }
    float Y(int i) const { return xyzh[4 * i + 1]; }
    float Z(int i) const { return xyzh[4 * i + 2]; }
};

struct StoredObject {
    StoredRecord current;
    bool has_undo = false;
    StoredRecord undo;
};

struct StoredDrawing {
    int count = 0;
    std::vector<StoredObject> objects;
};

bool ReadRecord(const std::string& bytes, size_t* at, StoredRecord* record) {
    if (*at + kCadRecordHeadBytes > bytes.size()) return false;
    const CadRecordHead head = DecodeRecordHead(bytes.data() + *at);
    record->ident = head.fields.Ident;
    record->operation = head.fields.Operation;
    record->num_pts = head.fields.NumPts;
    record->pts_per_side = head.fields.PtsPerSide;
    record->undo_follows = head.undo_follows;
    *at += kCadRecordHeadBytes;
    if (record->num_pts < 0 || *at + kCadPointBytes * record->num_pts > bytes.size()) return false;
    for (int i = 0; i < record->num_pts; ++i, *at += kCadPointBytes) {
        const VECTOR3D_TYPE p = DecodePoint(bytes.data() + *at);
        record->xyzh.insert(record->xyzh.end(), {p.x, p.y, p.z, p.h});
    }
    return true;
}

bool ReadDrawing(const std::string& path, StoredDrawing* drawing) {
    std::string bytes = ReadBytes(path);
    if (bytes.size() < kCadHeaderBytes) return false;
    drawing->count = DecodeCadHeader(bytes.data()).count;
    size_t at = kCadHeaderBytes;
    while (at < bytes.size()) {
        StoredObject ob;
        if (!ReadRecord(bytes, &at, &ob.current)) return false;
        if (ob.current.undo_follows != 0) {
            ob.has_undo = true;
            if (!ReadRecord(bytes, &at, &ob.undo)) return false;
        }
        drawing->objects.push_back(ob);
    }
    return true;
}

void ExpectXY(const StoredRecord& r, int i, float x, float y, const char* what) {
    EXPECT_NEAR(r.X(i), x, 1e-3) << what << ", point " << i;
    EXPECT_NEAR(r.Y(i), y, 1e-3) << what << ", point " << i;
}

// The statuses shown, in order, from start to end.
bool ShowedInOrder(const ReplayResult& result, const std::vector<std::string>& wanted) {
    size_t next = 0;
    for (const std::string& s : result.Statuses())
        if (next < wanted.size() && s == wanted[next]) ++next;
    return next == wanted.size();
}

TEST(ObjectsScenario, MoveCopyScaleAndRotateStoreTheirVersions) {
    ReplayResult result = RunScenario("objects_place.replay");
    StoredDrawing drawing;
    ASSERT_TRUE(ReadDrawing(result.directory + "/PLACE.CAD", &drawing));
    ASSERT_EQ(drawing.count, 5);
    ASSERT_EQ(drawing.objects.size(), 5u);
    const StoredObject& a = drawing.objects[0];
    const StoredObject& b = drawing.objects[1];
    const StoredObject& c = drawing.objects[2];
    const StoredObject& point = drawing.objects[3];
    const StoredObject& copy = drawing.objects[4];

    // A moved by a fraction of a pixel, its old place kept behind it.
    EXPECT_EQ(a.current.operation, 1);
    ExpectXY(a.current, 0, 99.5f, 99.5f, "moved A");
    ExpectXY(a.current, 1, 150.5f, 130.5f, "moved A");
    ASSERT_TRUE(a.has_undo);
    ExpectXY(a.undo, 0, 100.0f, 100.0f, "A before the move");

    // B scaled with an unchanged box: a new version with the same points.
    EXPECT_EQ(b.current.operation, 6);
    ASSERT_TRUE(b.has_undo);
    EXPECT_EQ(b.undo.operation, 0);
    EXPECT_EQ(b.current.xyzh, b.undo.xyzh);

    // C: "abc" changed nothing, 90 degrees about Z turned it once.
    EXPECT_EQ(c.current.operation, 4);
    ExpectXY(c.current, 0, 210.0f, 330.0f, "turned C");
    ExpectXY(c.current, 1, 230.0f, 290.0f, "turned C");
    ASSERT_TRUE(c.has_undo);
    EXPECT_EQ(c.undo.operation, 0);
    ExpectXY(c.undo, 0, 200.0f, 300.0f, "C before the turn");

    // The single point was refused, the copy of B has no history.
    EXPECT_EQ(point.current.ident, 0);
    EXPECT_FALSE(point.has_undo);
    EXPECT_EQ(copy.current.ident, 1);
    EXPECT_EQ(copy.current.operation, 0);
    EXPECT_FALSE(copy.has_undo);
    ExpectXY(copy.current, 0, 300.0f, 250.0f, "copy of B");
    ExpectXY(copy.current, 1, 400.0f, 250.0f, "copy of B");

    EXPECT_TRUE(
        ShowedInOrder(result, {"Computing translation", "Cannot UNDO this object",
                               "Computing new Object Size", "Can't scale a single POINT!",
                               "Angle specified = 0, nothing to do", "Computing rotation"}));
    EXPECT_TRUE(result.HasTrace("status 4 Cannot UNDO this object"));
}

TEST(ObjectsScenario, SpinningMakesRingsAndRefusesWhatIsTooLarge) {
    ReplayResult result = RunScenario("objects_spin.replay");
    StoredDrawing drawing;
    ASSERT_TRUE(ReadDrawing(result.directory + "/SPIN.CAD", &drawing));
    ASSERT_EQ(drawing.objects.size(), 2u);

    // The line about x = 300 in 90-degree steps: 4 rings of 2 points.
    const StoredObject& line = drawing.objects[0];
    EXPECT_EQ(line.current.ident, 3);
    EXPECT_EQ(line.current.operation, 7);
    EXPECT_EQ(line.current.num_pts, 8);
    EXPECT_EQ(line.current.pts_per_side, 2);
    ExpectXY(line.current, 0, 320.0f, 200.0f, "ring 0");
    ExpectXY(line.current, 4, 280.0f, 200.0f, "ring 2");
    EXPECT_NEAR(std::fabs(line.current.Z(2)), 20.0f, 1e-3);
    ASSERT_TRUE(line.has_undo);
    EXPECT_EQ(line.undo.ident, 1);
    EXPECT_EQ(line.undo.num_pts, 2);

    // The circle: refused at 10 degrees with the box, spun once at 30.
    const StoredObject& circle = drawing.objects[1];
    EXPECT_EQ(circle.current.ident, 3);
    EXPECT_EQ(circle.current.num_pts, 73 * 12);
    EXPECT_EQ(circle.current.pts_per_side, 73);
    ASSERT_TRUE(circle.has_undo);
    EXPECT_EQ(circle.undo.ident, 2);
    EXPECT_EQ(circle.undo.num_pts, 73);
    EXPECT_EQ(circle.undo.operation, 0);
}

TEST(ObjectsScenario, UndoCleanupGuardsAndUneraseKeepTheRightObjects) {
    ReplayResult result = RunScenario("objects_history.replay");
    StoredDrawing drawing;
    ASSERT_TRUE(ReadDrawing(result.directory + "/HISTORY.CAD", &drawing));
    // Of the four erased lines the first and the third were taken back.
    ASSERT_EQ(drawing.count, 2);
    ASSERT_EQ(drawing.objects.size(), 2u);
    const StoredObject& first = drawing.objects[0];
    const StoredObject& third = drawing.objects[1];
    // Undo twice left the first line moved; Cleanup freed every history; an
    // unerased object is a fresh one again.
    ExpectXY(first.current, 0, 100.0f, 200.0f, "first line");
    ExpectXY(third.current, 0, 300.0f, 200.0f, "third line");
    for (const StoredObject* ob : {&first, &third}) {
        EXPECT_EQ(ob->current.operation, 0);
        EXPECT_FALSE(ob->has_undo);
    }
    EXPECT_TRUE(ShowedInOrder(
        result, {"Click button to stop animation", "Cleanup UNDO storage", "3 Objects Freed",
                 "No Objects to clean up", "NO OBJECTS FOUND to Rotate", "NO OBJECTS FOUND to Undo",
                 "LEFT-Unerase, RIGHT-Skip"}));
}

}  // namespace
