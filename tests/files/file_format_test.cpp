// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing file: its exact bytes, reading it back on the same or another
// screen, and the writer's behaviour when the disk fails.
#include <cmath>

#include "files/drawing_fixture.h"
#include "shell/drawing.h"
#include "support/cad_bytes.h"

namespace {

// A line from (100, 50) to (200, 150) on a 640 x 480 screen, never transformed.
std::string WorkedExampleBytes() {
    // Header 639, 479, count 1; head: kind 1 and operation 0 as for a fresh line, 2 points, 0 per
    // side, bounds (100, 50) to (200, 150), centre (150, 100, 0, 1) at the midpoint, axes zero
    // except vAxis[1].h of 1, no undo; then the two points as four floats each, 6 + 74 + 32 = 112
    // bytes in all.
    const unsigned char bytes[] = {
        0x7F, 0x02, 0xDF, 0x01, 0x01, 0x00,                                      // header
        0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,                          // kind .. sides
        0x64, 0x00, 0x32, 0x00, 0xC8, 0x00, 0x96, 0x00,                          // sMin, sMax
        0x00, 0x00, 0x16, 0x43, 0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x00, 0x00,  // vCenter
        0x00, 0x00, 0x80, 0x3F,                                                  //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          // sAxis
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // vAxis[0]
        0x00, 0x00, 0x00, 0x00,                                                  //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // vAxis[1]
        0x00, 0x00, 0x80, 0x3F,                                                  //
        0x00, 0x00,                                                              // undo_follows
        0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x48, 0x42, 0x00, 0x00, 0x00, 0x00,  // vPts[0]
        0x00, 0x00, 0x80, 0x3F,                                                  //
        0x00, 0x00, 0x48, 0x43, 0x00, 0x00, 0x16, 0x43, 0x00, 0x00, 0x00, 0x00,  // vPts[1]
        0x00, 0x00, 0x80, 0x3F,
    };
    // The size is passed because the bytes contain zeros that would end a C string.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void ExpectSameFields(const OBJECT_TYPE* a, const OBJECT_TYPE* b) {
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Ident, b->Ident);
    EXPECT_EQ(a->Operation, b->Operation);
    // The counts must match before the point arrays are compared over NumPts entries.
    ASSERT_EQ(a->NumPts, b->NumPts);
    EXPECT_EQ(a->PtsPerSide, b->PtsPerSide);
    // memcmp keeps the comparison bit for bit, so a float that changes only in its last bit fails.
    EXPECT_EQ(std::memcmp(&a->sMin, &b->sMin, sizeof a->sMin), 0);
    EXPECT_EQ(std::memcmp(&a->sMax, &b->sMax, sizeof a->sMax), 0);
    EXPECT_EQ(std::memcmp(&a->vCenter, &b->vCenter, sizeof a->vCenter), 0);
    EXPECT_EQ(std::memcmp(a->sAxis, b->sAxis, sizeof a->sAxis), 0);
    EXPECT_EQ(std::memcmp(a->vAxis, b->vAxis, sizeof a->vAxis), 0);
    EXPECT_EQ(std::memcmp(a->vPts, b->vPts, a->NumPts * sizeof(VECTOR3D_TYPE)), 0);
    EXPECT_EQ(std::memcmp(a->sPts, b->sPts, a->NumPts * sizeof(VIEW_COORD_TYPE)), 0);
}

// A deep copy made with the engine, to compare against after a reload.
OBJECT_TYPE* Snapshot(const OBJECT_TYPE* ob) {
    OBJECT_TYPE* copy = nullptr;
    // Returns nullptr when the engine cannot make the copy.
    if (!CreateObject(&copy, ob->Ident, ob->NumPts, ob->PtsPerSide, ob->Operation)) return nullptr;
    // CreateObject allocates point arrays sized for ob; the struct copy overwrites those pointers
    // with ob's, so they are saved here and put back before the points are copied.
    VIEW_COORD_TYPE* screen_points = copy->sPts;
    VECTOR3D_TYPE* points = copy->vPts;
    *copy = *ob;
    copy->sPts = screen_points;
    copy->vPts = points;
    // The history is copied the same way, so the snapshot holds separate allocations that outlive
    // the originals being destroyed.
    copy->Undo = ob->Undo != nullptr ? Snapshot(ob->Undo) : nullptr;
    std::memcpy(copy->sPts, ob->sPts, ob->NumPts * sizeof(VIEW_COORD_TYPE));
    std::memcpy(copy->vPts, ob->vPts, ob->NumPts * sizeof(VECTOR3D_TYPE));
    return copy;
}

using DrawingFile = DrawingFileTest;

// A line made by the Create path and never changed must give exactly the worked bytes.
TEST_F(DrawingFile, WorkedExampleIsWrittenByteForByte) {
    MakeObject(LINE_OBJECT, {{100, 50}, {200, 150}});
    SaveDrawing("LINE.CAD");
    EXPECT_EQ(dir_.Read("LINE.CAD"), WorkedExampleBytes());
}

TEST_F(DrawingFile, WorkedExampleReadsBackAsTheLine) {
    dir_.Write("LINE.CAD", WorkedExampleBytes());
    LoadDrawing("LINE.CAD");
    ASSERT_EQ(shell.Si.TotalActiveObjects, 1);
    const OBJECT_TYPE* line = shell.Si.ObjectList[0];
    EXPECT_EQ(line->Ident, LINE_OBJECT);
    EXPECT_EQ(line->sPts[0].x, 100);
    EXPECT_EQ(line->sPts[1].y, 150);
    // (150, 100) is the line's midpoint, so the loaded line was drawn.
    EXPECT_EQ(getpixel(150, 100), static_cast<unsigned>(shell.Si.ObjectColor));  // drawn
    SaveDrawing("AGAIN.CAD");
    // Writing back what was read gives the same 112 bytes.
    EXPECT_EQ(dir_.Read("AGAIN.CAD"), WorkedExampleBytes());
}

TEST_F(DrawingFile, MovedLineCarriesItsUndoRecord) {
    const int slot = MakeObject(LINE_OBJECT, {{100, 50}, {200, 150}});
    // Moving by 10 in x keeps the old version as the object's undo record.
    ASSERT_EQ(TranslateObject(&shell.Si.ObjectList[slot], 10.0f, 0.0f, 0.0f), 1);
    SaveDrawing("MOVED.CAD");
    const std::string bytes = dir_.Read("MOVED.CAD");
    // The header plus two 106-byte records, though the header counts one entry: the undo record
    // belongs to its object's entry.
    ASSERT_EQ(bytes.size(), 6u + 106u + 106u);
    EXPECT_EQ(HeaderOf(bytes).count, 1);                               // one entry
    EXPECT_EQ(RecordHeadAt(bytes, 6).fields.Operation, OP_TRANSLATE);  // the moved version first
    EXPECT_EQ(RecordHeadAt(bytes, 6).undo_follows, 1);                 // an undo record follows
    EXPECT_EQ(RecordHeadAt(bytes, 112).fields.Operation, OP_CREATE);
    EXPECT_EQ(RecordHeadAt(bytes, 112).undo_follows, 0);
    // Offset 80 in the worked example and 112 + 74 here both start the point data, so the undo
    // record holds the unmoved points.
    EXPECT_EQ(bytes.substr(112 + 74), WorkedExampleBytes().substr(80));  // the old points
}

TEST_F(DrawingFile, ErasedObjectsAreNotWritten) {
    MakeObject(LINE_OBJECT, {{10, 20}, {30, 40}});
    const int erased = MakeObject(POINT_OBJECT, {{50, 60}});
    MakeObject(POLYGON_OBJECT, {{1, 2}, {3, 4}, {5, 6}});
    // The point object between the other two is deleted, so the writer must skip its slot.
    DeleteObject(shell.Si.ObjectList[erased]);
    --shell.Si.TotalActiveObjects;
    SaveDrawing("TWO.CAD");
    const std::string bytes = dir_.Read("TWO.CAD");
    EXPECT_EQ(HeaderOf(bytes).count, 2);
    // A line record is 74 + 2 * 16 = 106 bytes and a three-point polygon 74 + 3 * 16 = 122; the
    // polygon follows directly at offset 112.
    EXPECT_EQ(bytes.size(), 6u + (74u + 2 * 16) + (74u + 3 * 16));
    EXPECT_EQ(RecordHeadAt(bytes, 6).fields.Ident, LINE_OBJECT);
    EXPECT_EQ(RecordHeadAt(bytes, 6 + 106).fields.Ident, POLYGON_OBJECT);
}

// The header counts the records actually written, so a file is readable even
// when it is written while a command holds a slot for an object not yet made.
TEST_F(DrawingFile, HeaderCountsTheRecordsWritten) {
    MakeObject(LINE_OBJECT, {{10, 20}, {30, 40}});
    // The slot handed out here never receives an object, yet the count written must still be 1.
    ASSERT_GE(GetObjectIndex(), 0);  // handed out, object not made yet
    SaveDrawing("HALF.CAD");
    EXPECT_EQ(HeaderOf(dir_.Read("HALF.CAD")).count, 1);
    // Lowers the active count by one for the slot handed out above, which stays empty.
    --shell.Si.TotalActiveObjects;
}

TEST_F(DrawingFile, EveryKindAndHistoryRoundTripsOnTheSameScreen) {
    MakeObject(POINT_OBJECT, {{5, 7}, {9, 11}, {13, 17}});
    const int line = MakeObject(LINE_OBJECT, {{100, 100}, {300, 120}});
    // The rotation gives the line an undo record that must survive the round trip.
    ASSERT_EQ(RotateObject(&shell.Si.ObjectList[line], OP_ROTATE_Z, 200.0f, 110.0f, 0.0f, 33.0f),
              1);
    const int profile = MakeObject(POLYGON_OBJECT, {{300, 200}, {340, 220}, {330, 260}});
    // Spin, then scale: the profile becomes a spun object, and the snapshot keeps whatever history
    // it has after both operations.
    ASSERT_EQ(Spin3dObject(&shell.Si.ObjectList[profile], 45.0f, {250, 180}, {250, 300}), 1);
    ASSERT_EQ(ScaleObject(&shell.Si.ObjectList[profile], 1.5f, 0.5f, 2.0f), 1);
    const int odd = MakeObject(POLYGON_OBJECT, {{20, 30}, {40, 50}});
    shell.Si.ObjectList[odd]->Ident = 4;  // carried along although it is never drawn
    const int count = shell.Si.TotalObjects;
    std::vector<OBJECT_TYPE*> before;
    // Snapshots are taken before saving because DestroyAllObjects frees the live objects.
    for (int i = 0; i < count; ++i) before.push_back(Snapshot(shell.Si.ObjectList[i]));

    SaveDrawing("ALL.CAD");
    DestroyAllObjects();
    LoadDrawing("ALL.CAD");

    // The reload is expected to put each object back at its old slot index, so before[i] lines up
    // with slot i.
    ASSERT_EQ(shell.Si.TotalObjects, count);
    EXPECT_EQ(shell.Si.TotalActiveObjects, count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        ExpectSameFields(shell.Si.ObjectList[i], before[i]);
        ASSERT_EQ(shell.Si.ObjectList[i]->Undo == nullptr, before[i]->Undo == nullptr);
        if (before[i]->Undo != nullptr)
            ExpectSameFields(shell.Si.ObjectList[i]->Undo, before[i]->Undo);
        // DestroyObject takes the pointer's address, freeing each snapshot after its check.
        DestroyObject(&before[i]);
    }
}

TEST_F(DrawingFile, ReadObjectsFillEmptySlotsFirstInFileOrder) {
    dir_.Write("TWO.CAD",
               FileBytes()
                   .Header(639, 479, 2)
                   .Record(FileRecord{})
                   .Record(FileRecord{.ident = POINT_OBJECT, .points = {{7.0f, 8.0f, 0.0f, 1.0f}}})
                   .str());
    // Three lines with the middle one destroyed leave slot 1 empty before the load.
    MakeObject(LINE_OBJECT, {{1, 1}, {2, 2}});
    const int gap = MakeObject(LINE_OBJECT, {{3, 3}, {4, 4}});
    MakeObject(LINE_OBJECT, {{5, 5}, {6, 6}});
    DestroyObject(&shell.Si.ObjectList[gap]);
    --shell.Si.TotalActiveObjects;

    LoadDrawing("TWO.CAD");

    // The first record fills the empty slot 1 and the second goes to a new slot 3, giving 4 slots,
    // all active.
    ASSERT_EQ(shell.Si.TotalObjects, 4);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 4);
    EXPECT_EQ(shell.Si.ObjectList[1]->Ident, LINE_OBJECT);
    // 100 is the default record's first x, which tells the file's line apart from the lines made
    // here.
    EXPECT_EQ(shell.Si.ObjectList[1]->sPts[0].x, 100);
    EXPECT_EQ(shell.Si.ObjectList[3]->Ident, POINT_OBJECT);
}

// scaley is the expected getmaxy() / file maxy: 199 / 479 = 0.41544884 for CGA, 349 / 479 =
// 0.72860128 for EGA and 479 / 199 = 2.4070351 for a CGA file on VGA; every case has width 639, so
// x is never scaled.
struct RescaleCase {
    const char* name;
    int16_t file_maxx, file_maxy;
    ScreenMode screen;
    float scaley;
};

class Rescaling : public DrawingFileTest, public ::testing::WithParamInterface<RescaleCase> {};

TEST_P(Rescaling, StretchesYAndComputesBoundsAnew) {
    const RescaleCase& c = GetParam();
    // Starts this case's screen in place of the VGA screen that SetUp made.
    StartScreen(c.screen);
    // The stored bounds and centre do not match the points, so copying them would fail the checks
    // below.
    FileRecord spun{.ident = SPIN3D_OBJECT,
                    .operation = OP_SPIN3D,
                    .ptsperside = 1,
                    .sMin = {-999, -999},
                    .sMax = {999, 999},
                    .vCenter = {1.0f, 2.0f, 3.0f, 1.0f},
                    .vAxis = {{100.0f, 40.0f, 5.0f, 0.0f}, {100.0f, 440.0f, 5.0f, 1.0f}},
                    .points = {{100.0f, 50.0f, 7.0f, 1.0f}, {200.0f, 150.0f, -7.0f, 1.0f}}};
    dir_.Write("SPUN.CAD", FileBytes().Header(c.file_maxx, c.file_maxy, 1).Record(spun).str());

    LoadDrawing("SPUN.CAD");

    ASSERT_EQ(shell.Si.TotalActiveObjects, 1);
    const OBJECT_TYPE* ob = shell.Si.ObjectList[0];
    const float scalex = static_cast<float>(getmaxx()) / static_cast<float>(c.file_maxx);
    const float scaley = static_cast<float>(getmaxy()) / static_cast<float>(c.file_maxy);
    EXPECT_EQ(scalex, 1.0f);
    EXPECT_FLOAT_EQ(scaley, c.scaley);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ob->vPts[i].x, spun.points[i].x);
        EXPECT_EQ(ob->vPts[i].y, spun.points[i].y * scaley);
        EXPECT_EQ(ob->vPts[i].z, spun.points[i].z);
        EXPECT_EQ(ob->vPts[i].h, 1.0f);
        // Screen y is the scaled y truncated toward zero: on CGA, 50 * 0.41544884 is about 20.77
        // and gives 20.
        EXPECT_EQ(ob->sPts[i].y, static_cast<int16_t>(ob->vPts[i].y));
        EXPECT_EQ(ob->vAxis[i].y, spun.vAxis[i].y * scaley);
        // The axis h values, 0 and 1, are kept, not scaled.
        EXPECT_EQ(ob->vAxis[i].h, spun.vAxis[i].h);
        EXPECT_EQ(ob->sAxis[i].y, static_cast<int16_t>(ob->vAxis[i].y));
    }
    // The bounds come from the points, not from the stored ±999.
    EXPECT_EQ(ob->sMin.x, 100);
    EXPECT_EQ(ob->sMax.x, 200);
    EXPECT_EQ(ob->sMin.y, static_cast<int16_t>(ob->vPts[0].y));
    EXPECT_EQ(ob->sMax.y, static_cast<int16_t>(ob->vPts[1].y));
    EXPECT_FLOAT_EQ(ob->vCenter.x, 150.0f);
    EXPECT_FLOAT_EQ(ob->vCenter.y, (ob->vPts[0].y + ob->vPts[1].y) / 2.0f);
    // The centre is the points' midpoint: x (100 + 200) / 2 = 150 and z (7 - 7) / 2 = 0; the
    // stored (1, 2, 3) is gone.
    EXPECT_FLOAT_EQ(ob->vCenter.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, Rescaling,
                         ::testing::Values(RescaleCase{"VgaFileOnCga", 639, 479, kCga, 0.41544884f},
                                           RescaleCase{"VgaFileOnEga", 639, 479, kEga, 0.72860128f},
                                           RescaleCase{"CgaFileOnVga", 639, 199, kVga, 2.4070351f}),
                         [](const ::testing::TestParamInfo<RescaleCase>& info) {
                             return info.param.name;
                         });

TEST_F(DrawingFile, SameScreenKeepsStoredBoundsAndAxis) {
    // Bounds, centre and axis that fit no points, to show that a load on the same screen copies
    // them unchanged.
    FileRecord odd{.sMin = {1, 2},
                   .sMax = {3, 4},
                   .vCenter = {5.0f, 6.0f, 7.0f, 8.0f},
                   .sAxis = {{9, 10}, {11, 12}}};
    dir_.Write("ODD.CAD", FileBytes().Header(639, 479, 1).Record(odd).str());
    LoadDrawing("ODD.CAD");
    const OBJECT_TYPE* ob = shell.Si.ObjectList[0];
    EXPECT_EQ(ob->sMin.x, 1);
    EXPECT_EQ(ob->sMax.y, 4);
    EXPECT_EQ(ob->vCenter.h, 8.0f);
    EXPECT_EQ(ob->sAxis[1].x, 11);
}

// ---- Writing to a disk that fails -----------------------------------------------

TEST_F(DrawingFile, FailedSaveAtAnyByteKeepsTheOldFile) {
    // Moved, so the save writes two 122-byte records after the header, 250 bytes in all.
    const int slot = MakeObject(POLYGON_OBJECT, {{10, 10}, {60, 10}, {60, 40}});
    ASSERT_EQ(TranslateObject(&shell.Si.ObjectList[slot], 5.0f, 5.0f, 0.0f), 1);
    SaveDrawing("FULL.CAD");
    const std::string whole = dir_.Read("FULL.CAD");
    // The file on disk becomes the worked example, the content that every failed save must leave
    // untouched.
    dir_.Write("FULL.CAD", WorkedExampleBytes());
    // Every limit from 0 up to one byte short of the full save.
    for (size_t limit = 0; limit < whole.size(); ++limit) {
        ForgetStatus();
        DosSetWriteLimit(static_cast<long>(limit));
        SaveDrawing("FULL.CAD");
        EXPECT_EQ(LastStatus(), "File write error") << "limit " << limit;
        EXPECT_EQ(LastStatusColor(), shell.Si.ErrorColor);
        ASSERT_EQ(dir_.Read("FULL.CAD"), WorkedExampleBytes()) << "limit " << limit;
    }
    // No partial or temporary file is left behind by any of the failed saves.
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"FULL.CAD"});
    // A limit of exactly the file's size lets the save succeed.
    DosSetWriteLimit(static_cast<long>(whole.size()));
    ForgetStatus();
    SaveDrawing("FULL.CAD");
    EXPECT_EQ(LastStatus(), "");
    EXPECT_EQ(dir_.Read("FULL.CAD"), whole);
}

// ---- Recovery files -------------------------------------------------------------

TEST_F(DrawingFile, RecoveryWithoutObjectsWritesNothing) {
    // Starts non-empty so the test can see the name cleared when nothing is written.
    char name[64] = "junk";
    EXPECT_TRUE(WriteRecoveryDrawing(name, sizeof name));
    EXPECT_STREQ(name, "");
    const int slot = MakeObject(LINE_OBJECT, {{1, 1}, {5, 5}});
    // A drawing holding only an erased object still counts as nothing to save.
    DeleteObject(shell.Si.ObjectList[slot]);
    --shell.Si.TotalActiveObjects;
    EXPECT_TRUE(WriteRecoveryDrawing(name, sizeof name));
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(dir_.Names().empty());
}

TEST_F(DrawingFile, RecoveryTakesTheFirstFreeNameAndLoadsBack) {
    MakeObject(LINE_OBJECT, {{100, 50}, {200, 150}});
    // A lower-case file with the first number counts as taken, since names are matched without
    // case, so the second number is chosen and the existing file is left as it was.
    dir_.Write("korvel-recovery-1.cad", "someone's file");
    char name[64];
    ASSERT_TRUE(WriteRecoveryDrawing(name, sizeof name));
    EXPECT_STREQ(name, "KORVEL-RECOVERY-2.CAD");
    EXPECT_EQ(dir_.Read("korvel-recovery-1.cad"), "someone's file");
    EXPECT_EQ(dir_.Read("KORVEL-RECOVERY-2.CAD"), WorkedExampleBytes());
    // The file just written took number 2, so the next call moves on to 3.
    ASSERT_TRUE(WriteRecoveryDrawing(name, sizeof name));
    EXPECT_STREQ(name, "KORVEL-RECOVERY-3.CAD");
    ReleaseDrawing();
    LoadDrawing("KORVEL-RECOVERY-3.CAD");
    EXPECT_EQ(shell.Si.TotalActiveObjects, 1);
}

// The 3-D command shows a spun object as its profile while it waits for input;
// a recovery file written then still holds the spun object.
TEST_F(DrawingFile, RecoveryWritesARelabelledObjectAsItReallyIs) {
    const int slot = MakeObject(POLYGON_OBJECT, {{300, 200}, {340, 220}, {330, 260}});
    ASSERT_EQ(Spin3dObject(&shell.Si.ObjectList[slot], 90.0f, {250, 180}, {250, 300}), 1);
    SaveDrawing("SPUN.CAD");
    OBJECT_TYPE* spun = shell.Si.ObjectList[slot];
    const int16_t whole = spun->NumPts;
    // Shown as its profile: only the first ring, labelled as a polygon.
    spun->Ident = POLYGON_OBJECT;  // as the 3-D command shows it
    spun->NumPts = spun->PtsPerSide;
    // Tells the writer the real kind and point count for this one object; the later call with
    // nullptr clears it again.
    SetObjectFileOverride(spun, SPIN3D_OBJECT, whole);
    char name[64];
    ASSERT_TRUE(WriteRecoveryDrawing(name, sizeof name));
    SetObjectFileOverride(nullptr, 0, 0);
    EXPECT_EQ(dir_.Read(name), dir_.Read("SPUN.CAD"));
    // Puts the object back as it really is before the drawing is released.
    spun->Ident = SPIN3D_OBJECT;
    spun->NumPts = whole;
}

TEST_F(DrawingFile, RecoveryOnAFullDiskFails) {
    MakeObject(LINE_OBJECT, {{100, 50}, {200, 150}});
    // 50 bytes is less than the 112 the line's file needs, so the write fails and no file may
    // remain.
    DosSetWriteLimit(50);
    char name[64];
    EXPECT_FALSE(WriteRecoveryDrawing(name, sizeof name));
    EXPECT_TRUE(dir_.Names().empty());
    DosSetWriteLimit(-1);
    char tiny[8];
    // KORVEL-RECOVERY-1.CAD needs 22 bytes with its terminator, more than 8, so nothing is
    // written.
    EXPECT_FALSE(WriteRecoveryDrawing(tiny, sizeof tiny));  // the name would not fit
    EXPECT_TRUE(dir_.Names().empty());
}

}  // namespace
