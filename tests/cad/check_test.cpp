// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-cad check: drawings the program saved pass; each kind of damage is
// named with the byte where it lies, and the program's own reader refuses the
// same files (so check says what loading would do, only more precisely).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "cad/cad_runner.h"
#include "files/cad_format.h"
#include "files/file.h"
#include "platform/dosdir.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "support/headless_session.h"
#include "ui/menu.h"

namespace {

std::function<void(std::string&)> CutAt(size_t size) {
    return [size](std::string& bytes) { bytes.resize(size); };
}

std::function<void(std::string&)> Int16At(size_t at, int16_t value) {
    return [at, value](std::string& bytes) { EncodeCadInt16(value, bytes.data() + at); };
}

std::function<void(std::string&)> FloatAt(size_t at, float value) {
    return [at, value](std::string& bytes) { EncodeCadFloat(value, bytes.data() + at); };
}

// What the program makes of the bytes when it loads them on a VGA screen laid
// out as at start-up: the objects it keeps and the status-line message.
struct ProgramLoad {
    int objects = 0;
    std::string status;
};

ProgramLoad LoadWithTheProgram(const std::string& bytes) {
    HeadlessSession session;
    session.StartGraphics(VGA, VGAHI);
    StartDrawingSession(VGA, VGAHI);
    ReadObjectFile(DosOpenBytes(bytes.data(), bytes.size()), &shell.Si);
    ProgramLoad load{shell.Si.TotalActiveObjects, session.LastStatus()};
    ResetShell();
    return load;
}

struct Damage {
    const char* what;
    const char* fixture;
    std::function<void(std::string&)> damage;
    size_t offset;
    const char* reason;    // the start of the reason after "byte N: "
    bool program_refuses;  // false where check is stricter than loading
};

// SAMPLE.CAD: object 1 (spun, 8 points) at byte 6 with its undo record (a line)
// at 208; object 2 at 314, its undo record at 452; object 3 at 590 (3 points),
// 4 at 712 (9 points, from 786), 5 at 930, 6 at 1084 (3 points); 1206 bytes.
// EGA.CAD: object 1, a line, at byte 6 with its points from byte 80.
const Damage kDamages[] = {
    {"an empty file", "SAMPLE.CAD", CutAt(0), 0, "the file ends inside its 6-byte header", true},
    {"a cut header", "SAMPLE.CAD", CutAt(4), 4, "the file ends inside its 6-byte header", true},
    {"no screen width", "SAMPLE.CAD", Int16At(0, 0), 0, "the header's largest x is 0", true},
    {"no screen height", "SAMPLE.CAD", Int16At(2, -5), 2, "the header's largest y is -5", true},
    {"no objects counted", "SAMPLE.CAD", Int16At(4, 0), 4, "the header counts 0 objects", true},
    {"one object counted too many", "SAMPLE.CAD", Int16At(4, 7), 1206,
     "the file ends inside the record of object 7: its 74 bytes start at byte 1206, only 0 bytes "
     "are left",
     true},
    {"one object counted too few", "SAMPLE.CAD", Int16At(4, 5), 1084,
     "122 bytes follow the last of the 5 objects the header counts", false},
    {"a file cut inside a record", "SAMPLE.CAD", CutAt(600), 600,
     "the file ends inside the record of object 3: its 74 bytes start at byte 590, only 10 bytes "
     "are left",
     true},
    {"a file cut inside the last points", "SAMPLE.CAD", CutAt(1200), 1200,
     "the file ends inside the points of object 6: 3 points of 16 bytes from byte 1158 need 48 "
     "bytes, only 42 are left",
     true},
    {"a file cut inside an undo record's points", "SAMPLE.CAD", CutAt(300), 300,
     "the file ends inside the points of the undo record of object 1", true},
    {"a negative point count", "SAMPLE.CAD", Int16At(594, -3), 594, "object 3 has -3 points", true},
    {"a line of three points", "SAMPLE.CAD", Int16At(212, 3), 212,
     "the undo record of object 1 is a line of 3 points; a line has 2", true},
    {"rings that do not fit the points", "SAMPLE.CAD", Int16At(12, 3), 12,
     "object 1 is a spun object of 8 points with 3 points per side", true},
    {"an erased object", "SAMPLE.CAD", Int16At(932, OP_ERASED), 932,
     "object 5 is marked erased (operation 8)", true},
    {"a point that is not a number", "SAMPLE.CAD",
     FloatAt(802, std::numeric_limits<float>::quiet_NaN()), 802,
     "point 2 of object 4 has x = nan, not a finite number", true},
    {"an infinite centre", "SAMPLE.CAD", FloatAt(610, std::numeric_limits<float>::infinity()), 610,
     "object 3's centre has y = inf, not a finite number", true},
    {"a coordinate too large to stretch", "EGA.CAD", FloatAt(84, 3e38f), 84,
     "point 1 of object 1 has y = 3e+38, which overflows when the drawing is fitted to a 640 x "
     "480 screen",
     true},
};

TEST(KorvelCadCheck, DrawingsTheProgramSavedPass) {
    ScratchDirectory dir;
    dir.Write("SAMPLE.CAD", FixtureBytes("SAMPLE.CAD"));
    dir.Write("EGA.CAD", FixtureBytes("EGA.CAD"));
    const CadRun run = RunCad({"check", "SAMPLE.CAD", "EGA.CAD"}, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "SAMPLE.CAD: ok, 6 objects saved on a 640 x 480 screen\n"
              "EGA.CAD: ok, 3 objects saved on a 640 x 350 screen\n");
}

TEST(KorvelCadCheck, NamesTheFirstFaultAndItsByte) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        std::string bytes = FixtureBytes(d.fixture);
        ASSERT_FALSE(bytes.empty());
        d.damage(bytes);
        ScratchDirectory dir;
        dir.Write("DAMAGED.CAD", bytes);
        const CadRun run = RunCad({"check", "DAMAGED.CAD"}, dir.path());
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.out, "");
        const std::string expected_start =
            "korvel-cad: DAMAGED.CAD: byte " + std::to_string(d.offset) + ": " + d.reason;
        EXPECT_EQ(run.err.rfind(expected_start, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(KorvelCadCheck, TheProgramsReaderRefusesTheSameFiles) {
    // Loading whole means every object the header counts, and no message.
    auto loads_whole = [](const std::string& bytes) {
        const ProgramLoad load = LoadWithTheProgram(bytes);
        const int counted =
            bytes.size() < kCadHeaderBytes ? -1 : DecodeCadHeader(bytes.data()).count;
        return load.status.empty() && load.objects == counted;
    };
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        std::string bytes = FixtureBytes(d.fixture);
        d.damage(bytes);
        EXPECT_EQ(loads_whole(bytes), !d.program_refuses);
    }
    EXPECT_TRUE(loads_whole(FixtureBytes("SAMPLE.CAD")));
    EXPECT_TRUE(loads_whole(FixtureBytes("EGA.CAD")));
}

TEST(KorvelCadCheck, GoesOnPastBadFilesAndFailsTheRun) {
    ScratchDirectory dir;
    const std::string sample = FixtureBytes("SAMPLE.CAD");
    dir.Write("GOOD.CAD", sample);
    dir.Write("SHORT.CAD", sample.substr(0, 1200));
    std::filesystem::create_directory(dir.File("FOLDER.CAD"));
    const CadRun run =
        RunCad({"check", "SHORT.CAD", "GONE.CAD", "FOLDER.CAD", "GOOD.CAD"}, dir.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "GOOD.CAD: ok, 6 objects saved on a 640 x 480 screen\n");
    EXPECT_EQ(run.err,
              "korvel-cad: SHORT.CAD: byte 1200: the file ends inside the points of object 6: 3 "
              "points of 16 bytes from byte 1158 need 48 bytes, only 42 are left\n"
              "korvel-cad: GONE.CAD: cannot read: No such file or directory\n"
              "korvel-cad: FOLDER.CAD: cannot read: it is a directory\n");
}

}  // namespace
