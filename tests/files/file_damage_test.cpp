// SPDX-License-Identifier: GPL-2.0-or-later
// Damaged and hostile drawing files: refused with a message, never a crash, and
// never at the cost of the objects already read or already on the screen.
#include <cmath>
#include <limits>

#include "files/drawing_fixture.h"
#include "shell/drawing.h"

namespace {

// Values no coordinate may hold; a point, centre or axis that contains one is refused.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The fixture's default record: a line from (100, 50) to (200, 150), whose midpoint (150, 100) is
// checked for the object colour.
FileRecord GoodLine() {
    return FileRecord{};
}

// The line moved 10 to the right, flagged so that an undo record is expected to follow it in the
// file.
FileRecord MovedLineWithHistory() {
    FileRecord moved;
    moved.operation = OP_TRANSLATE;
    moved.undo_follows = 1;
    moved.points = {{110.0f, 50.0f, 0.0f, 1.0f}, {210.0f, 150.0f, 0.0f, 1.0f}};
    return moved;
}

// Holds after any load, good or bad: the active count matches the non-erased objects, each object
// has at least one point, both point arrays and a finite x at every point, and history at most one
// level deep.
void ExpectConsistentDrawing() {
    EXPECT_EQ(shell.Si.TotalActiveObjects, NonErasedObjects());
    for (int i = 0; i < shell.Si.TotalObjects; ++i) {
        const OBJECT_TYPE* ob = shell.Si.ObjectList[i];
        if (ob == nullptr) continue;
        EXPECT_GE(ob->NumPts, 1);
        EXPECT_NE(ob->vPts, nullptr);
        EXPECT_NE(ob->sPts, nullptr);
        for (int p = 0; p < ob->NumPts; ++p) EXPECT_TRUE(std::isfinite(ob->vPts[p].x));
        if (ob->Undo != nullptr) {
            EXPECT_EQ(ob->Undo->Undo, nullptr);
        }
    }
}

class DamagedFile : public DrawingFileTest {
  protected:
    void SetUp() override {
        DrawingFileTest::SetUp();
        // Live heap blocks once the screen is up; TearDown compares against this after releasing
        // the drawing, so a refused load that leaks shows.
        baseline_ = HeapGetStats().live_blocks;
    }
    void TearDown() override {
        ReleaseDrawing();
        EXPECT_EQ(HeapGetStats().live_blocks, baseline_) << "heap blocks left behind";
        DrawingFileTest::TearDown();
    }
    void Load(const std::string& bytes) {
        dir_.Write("D.CAD", bytes);
        // Clears the status so that only a message from this load is seen.
        ForgetStatus();
        LoadDrawing("D.CAD");
        ExpectConsistentDrawing();
    }
    size_t baseline_ = 0;
};

struct HeaderCase {
    const char* name;
    std::string bytes;
};

class DamagedHeader : public DamagedFile, public ::testing::WithParamInterface<HeaderCase> {};

// TotalObjects of 0 shows that no slot was taken, not merely that no object became active.
TEST_P(DamagedHeader, IsRefusedBeforeAnythingIsMade) {
    Load(GetParam().bytes);
    EXPECT_EQ(LastStatus(), "Unexpected input error");
    EXPECT_EQ(LastStatusColor(), shell.Si.ErrorColor);
    EXPECT_EQ(shell.Si.TotalObjects, 0);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
}

// Adds one sound line after the header, so any refusal is due to the header alone.
std::string WithHeader(int16_t maxx, int16_t maxy, int16_t count) {
    return FileBytes().Header(maxx, maxy, count).Record(GoodLine()).str();
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedHeader,
    ::testing::Values(HeaderCase{"Empty", ""},
                      HeaderCase{"ShorterThanHeader", "\x7F\x02\xDF\x01\x01"},
                      HeaderCase{"NoEntries", WithHeader(639, 479, 0)},
                      HeaderCase{"NegativeCount", WithHeader(639, 479, -1)},
                      HeaderCase{"ZeroWidth", WithHeader(0, 479, 1)},
                      HeaderCase{"NegativeHeight", WithHeader(639, -479, 1)},
                      HeaderCase{"HeaderOnly", FileBytes().Header(639, 479, 1).str()}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

struct RecordCase {
    const char* name;
    FileRecord record;
};

// Starts from the default line and applies one change; it takes a function pointer, so only
// capture-free lambdas can be passed.
FileRecord With(void (*change)(FileRecord&)) {
    FileRecord r;
    change(r);
    return r;
}

class DamagedRecord : public DamagedFile, public ::testing::WithParamInterface<RecordCase> {};

// The object before the damaged record stays, drawn; the damaged one is not made.
TEST_P(DamagedRecord, IsRefusedAndEarlierObjectsStay) {
    // The header counts 3 entries, but the file holds only the good line and the damaged record,
    // so reading stops at the damaged one.
    Load(FileBytes().Header(639, 479, 3).Record(GoodLine()).Record(GetParam().record).str());
    EXPECT_EQ(LastStatus(), "Unexpected input error");
    EXPECT_EQ(LastStatusColor(), shell.Si.ErrorColor);
    ASSERT_EQ(shell.Si.TotalActiveObjects, 1);
    EXPECT_EQ(shell.Si.ObjectList[0]->Ident, LINE_OBJECT);
    // (150, 100) lies on the good line, so this checks that the line was drawn as well as kept.
    EXPECT_EQ(getpixel(150, 100), static_cast<unsigned>(shell.Si.ObjectColor));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedRecord,
    ::testing::Values(
        RecordCase{"NoPoints", With([](FileRecord& r) {
                       // A count of 0 with no point bytes, so the count itself is refused rather
                       // than a short read.
                       r.numpts = 0;
                       r.points.clear();
                   })},
        RecordCase{"NegativePointCount", With([](FileRecord& r) { r.numpts = -3; })},
        RecordCase{"MorePointsThanStored", With([](FileRecord& r) { r.numpts = 3; })},
        RecordCase{"LargestCountCutShort", With([](FileRecord& r) { r.numpts = 32767; })},
        RecordCase{"LineWithThreePoints", With([](FileRecord& r) {
                       // numpts follows the points given, so this is a line with a count of 3; the
                       // next case gives a count of 1.
                       r.points.push_back({1.0f, 2.0f, 0.0f, 1.0f});
                   })},
        RecordCase{"LineWithOnePoint", With([](FileRecord& r) { r.points.pop_back(); })},
        RecordCase{"SpunWithoutRings", With([](FileRecord& r) { r.ident = SPIN3D_OBJECT; })},
        RecordCase{"SpunRingLongerThanObject", With([](FileRecord& r) {
                       // The spin kind with 3 points per ring but only 2 points stored.
                       r.ident = SPIN3D_OBJECT;
                       r.ptsperside = 3;
                   })},
        RecordCase{"SpunWithPartRing", With([](FileRecord& r) {
                       // 2 points per ring with 3 points stored leaves a partial ring.
                       r.ident = SPIN3D_OBJECT;
                       r.ptsperside = 2;
                       r.points.push_back({1.0f, 2.0f, 0.0f, 1.0f});
                   })},
        RecordCase{"ErasedMark", With([](FileRecord& r) { r.operation = OP_ERASED; })},
        RecordCase{"NaNPoint", With([](FileRecord& r) { r.points[1].y = kNaN; })},
        RecordCase{"InfinitePoint", With([](FileRecord& r) { r.points[0].z = -kInf; })},
        RecordCase{"InfiniteCentre", With([](FileRecord& r) { r.vCenter.h = kInf; })},
        RecordCase{"NaNAxis", With([](FileRecord& r) { r.vAxis[1].x = kNaN; })}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

TEST_F(DamagedFile, OddKindsAndCountsThatAreSoundAreRead) {
    // Two rings of 2 points, 4 points in all.
    FileRecord spun{.ident = SPIN3D_OBJECT, .ptsperside = 2};
    spun.points.push_back({1.0f, 2.0f, 0.0f, 1.0f});
    spun.points.push_back({3.0f, 4.0f, 0.0f, 1.0f});
    // An unknown kind and operation with a negative per-ring count and one point are read without
    // complaint, so the per-ring count is checked only for the spin kind.
    FileRecord unknown{.ident = -7, .operation = 5, .ptsperside = -4};
    unknown.points.resize(1);
    Load(FileBytes().Header(639, 479, 2).Record(spun).Record(unknown).str());
    EXPECT_EQ(LastStatus(), "");
    EXPECT_EQ(shell.Si.TotalActiveObjects, 2);
}

TEST_F(DamagedFile, HugeCoordinatesThatRescalingWouldOverflowAreRefused) {
    FileRecord huge;
    // The header's maxy of 199 on a 479-high screen scales y by 479 / 199, about 2.407, and 3.0e38
    // times that is beyond the largest float, about 3.4e38.
    huge.points[1].y = 3.0e38f;
    Load(FileBytes().Header(639, 199, 2).Record(GoodLine()).Record(huge).str());
    EXPECT_EQ(LastStatus(), "Unexpected input error");
    EXPECT_EQ(shell.Si.TotalActiveObjects, 1);
}

// On a screen of the size the file names, nothing is rescaled, so the huge values are kept and the
// screen points clamp to the 16-bit limits.
TEST_F(DamagedFile, HugeCoordinatesOnTheSameScreenAreKeptAndSaturate) {
    FileRecord far_away;
    far_away.points[1] = {3.0e38f, -3.0e38f, 0.0f, 1.0f};
    Load(FileBytes().Header(639, 479, 1).Record(far_away).str());
    EXPECT_EQ(LastStatus(), "");
    ASSERT_EQ(shell.Si.TotalActiveObjects, 1);
    EXPECT_EQ(shell.Si.ObjectList[0]->sPts[1].x, 32767);
    EXPECT_EQ(shell.Si.ObjectList[0]->sPts[1].y, -32768);
}

TEST_F(DamagedFile, FewerEntriesThanCountedKeepsThoseRead) {
    // The count says 5 but only two entries follow: both are kept, and the shortfall is still
    // reported.
    Load(FileBytes().Header(639, 479, 5).Record(GoodLine()).Record(GoodLine()).str());
    EXPECT_EQ(LastStatus(), "Unexpected input error");
    EXPECT_EQ(shell.Si.TotalActiveObjects, 2);
}

TEST_F(DamagedFile, BytesAfterTheLastEntryAreIgnored) {
    // The count says 1, so the second line and the junk after it are never read.
    Load(FileBytes().Header(639, 479, 1).Record(GoodLine()).Record(GoodLine()).str() + "junk");
    EXPECT_EQ(LastStatus(), "");
    EXPECT_EQ(shell.Si.TotalActiveObjects, 1);
}

TEST_F(DamagedFile, UndoRecordCutInItsPointsIsDroppedWithReadError) {
    FileRecord undo = GoodLine();
    std::string bytes =
        FileBytes().Header(639, 479, 1).Record(MovedLineWithHistory()).Record(undo).str();
    // The undo record is 74 head bytes plus 32 point bytes; dropping 20 leaves its head and 12
    // bytes of its first point.
    bytes.resize(bytes.size() - 20);
    Load(bytes);
    EXPECT_EQ(LastStatus(), "Read error");
    EXPECT_EQ(LastStatusColor(), shell.Si.ErrorColor);
    ASSERT_EQ(shell.Si.TotalActiveObjects, 1);
    // The moved line itself stays with its operation, but without history.
    EXPECT_EQ(shell.Si.ObjectList[0]->Operation, OP_TRANSLATE);
    EXPECT_EQ(shell.Si.ObjectList[0]->Undo, nullptr);
}

TEST_F(DamagedFile, UnsoundUndoRecordIsDroppedAndTheObjectStays) {
    FileRecord undo = GoodLine();
    undo.operation = OP_ERASED;  // undoing would bring back an erased object counted as active
    Load(FileBytes().Header(639, 479, 2).Record(MovedLineWithHistory()).Record(undo).str());
    EXPECT_EQ(LastStatus(), "Unexpected input error");
    ASSERT_EQ(shell.Si.TotalActiveObjects, 1);
    EXPECT_EQ(shell.Si.ObjectList[0]->Undo, nullptr);
}

// A file cut after any byte: whole entries before the cut are loaded, nothing
// else, and no memory is left behind.
TEST_F(DamagedFile, CutAnywhere) {
    // The polygon lies past the two entries the header counts.
    FileRecord polygon{.ident = POLYGON_OBJECT};
    polygon.points.push_back({150.0f, 20.0f, 0.0f, 1.0f});
    const std::string whole = FileBytes()
                                  .Header(639, 479, 2)
                                  .Record(MovedLineWithHistory())
                                  .Record(GoodLine())
                                  .Record(polygon)
                                  .str();
    const size_t first_entry_end = 6 + 106;  // the moved line without its history
    // The undo record follows with another 106 bytes and ends at 218.
    const size_t history_end = first_entry_end + 106;
    // Every length short of the whole file, so each load is a cut one; ReleaseDrawing clears the
    // previous load's objects, and TearDown's heap check covers all the loads together.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        ReleaseDrawing();
        Load(whole.substr(0, length));
        EXPECT_EQ(shell.Si.TotalActiveObjects, length < first_entry_end ? 0 : 1);
        // Only a cut after the undo record's 74-byte head and inside its points is reported as a
        // read error.
        const bool cut_in_history_points = length >= first_entry_end + 74 && length < history_end;
        EXPECT_EQ(LastStatus(), cut_in_history_points ? "Read error" : "Unexpected input error");
    }
}

}  // namespace
