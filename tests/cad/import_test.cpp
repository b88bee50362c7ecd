// SPDX-License-Identifier: GPL-2.0-or-later
// korvel-cad import: DXF drawings made by another writer (ezdxf, in
// fixtures/dxf, made by make_dxf_fixtures.py) brought in as the program's
// objects; broken files refused with the line of the fault; and the way back
// from dxf giving the same points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cad/cad_runner.h"
#include "support/cad_bytes.h"

namespace {

struct Object {
    int kind = 0;
    int per_side = 0;
    std::vector<VECTOR3D_TYPE> points;
    VECTOR3D_TYPE axis[2] = {};
};

struct Drawing {
    int maxx = 0, maxy = 0;
    std::vector<Object> objects;  // the current version of each
};

Drawing Decode(const std::string& bytes) {
    Drawing drawing;
    const CadHeader header = HeaderOf(bytes);
    drawing.maxx = header.maxx;
    drawing.maxy = header.maxy;
    size_t at = kCadHeaderBytes;
    for (int entry = 0; entry < header.count && at < bytes.size(); ++entry) {
        for (bool undo = false;; undo = true) {
            const CadRecordHead head = RecordHeadAt(bytes, at);
            Object object;
            object.kind = head.fields.Ident;
            object.per_side = head.fields.PtsPerSide;
            object.axis[0] = head.fields.vAxis[0];
            object.axis[1] = head.fields.vAxis[1];
            at += kCadRecordHeadBytes;
            for (int i = 0; i < head.fields.NumPts; ++i, at += kCadPointBytes) {
                object.points.push_back(PointAt(bytes, at));
            }
            if (!undo) drawing.objects.push_back(object);
            if (undo || head.undo_follows == 0) break;
        }
    }
    return drawing;
}

std::string DxfFixture(const std::string& name) {
    return FixtureBytes("dxf/" + name);
}

struct Import {
    CadRun run;
    Drawing drawing;
    std::string bytes;
};

Import RunImport(const std::string& fixture, const std::vector<std::string>& options = {}) {
    ScratchDirectory dir;
    dir.Write(fixture, DxfFixture(fixture));
    std::vector<std::string> args = {"import", fixture, "-o", "OUT.CAD"};
    args.insert(args.end(), options.begin(), options.end());
    Import result;
    result.run = RunCad(args, dir.path());
    if (dir.Exists("OUT.CAD")) {
        result.bytes = dir.Read("OUT.CAD");
        result.drawing = Decode(result.bytes);
        // The program's own reader takes it.
        const CadRun check = RunCad({"check", "OUT.CAD"}, dir.path());
        EXPECT_EQ(check.exit_code, 0) << check.err;
    }
    return result;
}

// Where a drawing unit lands with --scale 1 on a VGA screen.
VECTOR3D_TYPE Vga(double x, double y, double z = 0.0) {
    return {static_cast<float>(x), static_cast<float>(479.0 - y), static_cast<float>(z), 1.0f};
}

::testing::AssertionResult Near(const VECTOR3D_TYPE& got, const VECTOR3D_TYPE& want,
                                float within = 1e-3f) {
    if (std::fabs(got.x - want.x) <= within && std::fabs(got.y - want.y) <= within &&
        std::fabs(got.z - want.z) <= within) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << got.x << ", " << got.y << ", " << got.z << ") is not (" << want.x << ", "
           << want.y << ", " << want.z << ")";
}

TEST(KorvelCadImport, LinesThatContinueOneAnotherBecomeOnePolyline) {
    const Import joined = RunImport("lines.dxf", {"--scale", "1"});
    ASSERT_EQ(joined.run.exit_code, 0) << joined.run.err;
    EXPECT_EQ(joined.run.err, "");
    const auto& objects = joined.drawing.objects;
    ASSERT_EQ(objects.size(), 3u);
    // The square, its third side turned round to follow on, closed.
    EXPECT_EQ(objects[0].kind, POLYGON_OBJECT);
    const VECTOR3D_TYPE square[] = {Vga(100, 100), Vga(200, 100), Vga(200, 200), Vga(100, 200),
                                    Vga(100, 100)};
    ASSERT_EQ(objects[0].points.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(objects[0].points[i], square[i])) << i;
    // A line alone stays a line; one on another layer is not joined to it.
    EXPECT_EQ(objects[1].kind, LINE_OBJECT);
    EXPECT_EQ(objects[2].kind, LINE_OBJECT);
    EXPECT_TRUE(Near(objects[2].points[0], Vga(400, 150)));

    const Import apart = RunImport("lines.dxf", {"--scale", "1", "--no-join"});
    ASSERT_EQ(apart.drawing.objects.size(), 6u);
    for (const Object& object : apart.drawing.objects) EXPECT_EQ(object.kind, LINE_OBJECT);
}

TEST(KorvelCadImport, CirclesAreTheProgramsRegularPolygons) {
    const Import curves = RunImport("curves.dxf", {"--scale", "1"});
    ASSERT_EQ(curves.run.exit_code, 0) << curves.run.err;
    const auto& objects = curves.drawing.objects;
    ASSERT_EQ(objects.size(), 6u);
    // CIRCLE (100, 100) r 50: 72 steps of 5 degrees, the first one step past
    // 0 and on round the way the program goes on its screen, closed.
    const Object& circle = objects[0];
    EXPECT_EQ(circle.kind, POLYGON_OBJECT);
    ASSERT_EQ(circle.points.size(), 73u);
    for (int i = 0; i < 73; ++i) {
        const double a = (i + 1) * 5.0 * M_PI / 180.0;
        const VECTOR3D_TYPE want = {static_cast<float>(100 + 50 * std::cos(a)),
                                    static_cast<float>(379 + 50 * std::sin(a)), 0.0f, 1.0f};
        EXPECT_TRUE(Near(circle.points[i], want, 1e-3f)) << i;
    }
    EXPECT_EQ(std::memcmp(&circle.points.front(), &circle.points.back(), sizeof(VECTOR3D_TYPE)), 0);

    // ARC (300, 100) r 40 from 30 to 120 degrees: 18 steps, its ends exact.
    const Object& arc = objects[1];
    ASSERT_EQ(arc.points.size(), 19u);
    EXPECT_TRUE(Near(arc.points.front(), Vga(300 + 40 * std::cos(M_PI / 6), 100 + 20)));
    EXPECT_TRUE(Near(arc.points.back(), Vga(300 - 20, 100 + 40 * std::sin(2 * M_PI / 3))));

    // A whole ellipse is closed like a circle; half of one runs end to end.
    EXPECT_EQ(objects[2].points.size(), 73u);
    EXPECT_TRUE(Near(objects[2].points.front(), Vga(160, 300)));
    EXPECT_TRUE(Near(objects[3].points.front(), Vga(300, 340)));
    EXPECT_TRUE(Near(objects[3].points.back(), Vga(300, 260)));

    // Splines: through the end control points, and through every fit point.
    EXPECT_TRUE(Near(objects[4].points.front(), Vga(400, 50)));
    EXPECT_TRUE(Near(objects[4].points.back(), Vga(550, 150)));
    EXPECT_GT(objects[4].points.size(), 8u);
    for (const VECTOR3D_TYPE& fit : {Vga(400, 250), Vga(450, 300), Vga(500, 250), Vga(550, 300)}) {
        bool found = false;
        for (const VECTOR3D_TYPE& p : objects[5].points) found = found || Near(p, fit);
        EXPECT_TRUE(found) << fit.x << ", " << fit.y;
    }
}

TEST(KorvelCadImport, PolylinesMeshesBlocksPointsAndMirroredArcs) {
    const Import polylines = RunImport("polylines.dxf", {"--scale", "1"});
    ASSERT_EQ(polylines.run.exit_code, 0) << polylines.run.err;
    const auto& p = polylines.drawing.objects;
    ASSERT_EQ(p.size(), 5u);
    // The half circle of bulge 1 bows out to x = 75, and the outline closes.
    float most_x = 0;
    for (const VECTOR3D_TYPE& v : p[0].points) most_x = std::max(most_x, v.x);
    EXPECT_NEAR(most_x, 75.0f, 0.01f);
    EXPECT_TRUE(Near(p[0].points.back(), Vga(10, 10)));
    EXPECT_EQ(p[1].points.size(), 3u);
    // 3-D: z kept.
    ASSERT_EQ(p[2].points.size(), 3u);
    EXPECT_TRUE(Near(p[2].points[2], Vga(90, 120, 40)));
    // A quarter circle of bulge tan(22.5 degrees): 18 steps, then the straight side.
    EXPECT_EQ(p[3].points.size(), 18u + 2u);
    // The mesh closed round one way: a spun object of 8 rings of 3.
    EXPECT_EQ(p[4].kind, SPIN3D_OBJECT);
    EXPECT_EQ(p[4].per_side, 3);
    EXPECT_EQ(p[4].points.size(), 24u);

    // BOLT (a circle and a line about (5, 5)) once, once doubled and turned,
    // and PAIR (two BOLTs, 20 apart) as a 2 x 2 array: 10 bolts.
    const Import blocks = RunImport("blocks.dxf", {"--scale", "1"});
    ASSERT_EQ(blocks.run.exit_code, 0) << blocks.run.err;
    ASSERT_EQ(blocks.drawing.objects.size(), 20u);
    EXPECT_TRUE(Near(blocks.drawing.objects[1].points[0], Vga(96, 100)));
    EXPECT_TRUE(Near(blocks.drawing.objects[3].points[0], Vga(200, 92)));  // turned a quarter
    EXPECT_TRUE(Near(blocks.drawing.objects[19].points[0], Vga(100 + 50 + 20 - 4, 200 + 30)));

    const Import points = RunImport("points.dxf", {"--scale", "1"});
    ASSERT_EQ(points.drawing.objects.size(), 3u);
    EXPECT_EQ(points.drawing.objects[2].kind, POINT_OBJECT);
    EXPECT_TRUE(Near(points.drawing.objects[2].points[0], Vga(30, 25)));

    // Mirrored: the extrusion points down, so x runs the other way.
    const Import mirrored = RunImport("mirrored.dxf", {"--scale", "1"});
    ASSERT_EQ(mirrored.drawing.objects.size(), 1u);
    EXPECT_TRUE(Near(mirrored.drawing.objects[0].points.front(), Vga(100 - 30, 50)));
    EXPECT_TRUE(Near(mirrored.drawing.objects[0].points.back(), Vga(100, 80)));
}

TEST(KorvelCadImport, WhatCannotBeDrawnIsListedAndLongObjectsCut) {
    const Import left_out = RunImport("not_drawn.dxf");
    EXPECT_EQ(left_out.run.exit_code, 0) << left_out.run.err;
    EXPECT_EQ(left_out.run.err,
              "korvel-cad: not_drawn.dxf: not drawn, as the program has no such objects: 1 "
              "DIMENSION, 1 HATCH, 1 MTEXT, 1 TEXT\n"
              "korvel-cad: not_drawn.dxf: left out 1 entity of the paper space; only the model "
              "space is drawn\n");
    ASSERT_EQ(left_out.drawing.objects.size(), 1u);

    // 5000 vertices: three pieces of at most 2047 points, each starting
    // where the last ended.
    const Import spiral = RunImport("long_polyline.dxf", {"--scale", "1"});
    EXPECT_NE(spiral.run.err.find("1 object longer than 2047 points cut into pieces that meet"),
              std::string::npos);
    const auto& pieces = spiral.drawing.objects;
    ASSERT_EQ(pieces.size(), 3u);
    size_t total = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_LE(pieces[i].points.size(), 2047u);
        total += pieces[i].points.size();
        if (i > 0) {
            EXPECT_EQ(std::memcmp(&pieces[i].points.front(), &pieces[i - 1].points.back(),
                                  sizeof(VECTOR3D_TYPE)),
                      0);
        }
    }
    EXPECT_EQ(total, 5000u + 2u);
}

TEST(KorvelCadImport, FitFillsTheWorkAreaOfTheModeKeepingProportions) {
    // The plate is 160 x 100 units.
    struct Case {
        const char* mode;
        int top, bottom, right;  // the work area (left is 4)
    };
    const Case cases[] = {{"vga", 18, 451, 635}, {"ega", 18, 321, 635}, {"cga", 18, 171, 635}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const Import outline = RunImport("outline.dxf", {"--mode", c.mode});
        ASSERT_EQ(outline.run.exit_code, 0) << outline.run.err;
        EXPECT_EQ(outline.drawing.maxy + 1, c.mode == std::string("vga")   ? 480
                                            : c.mode == std::string("ega") ? 350
                                                                           : 200);
        float lo_x = 1e9f, hi_x = -1e9f, lo_y = 1e9f, hi_y = -1e9f;
        for (const Object& object : outline.drawing.objects) {
            for (const VECTOR3D_TYPE& v : object.points) {
                lo_x = std::min(lo_x, v.x), hi_x = std::max(hi_x, v.x);
                lo_y = std::min(lo_y, v.y), hi_y = std::max(hi_y, v.y);
            }
        }
        // One way it fills the work area less a margin of 4, the other way it fits.
        const float across = (hi_x - lo_x) / (c.right - 4 - 8);
        const float down = (hi_y - lo_y) / (c.bottom - c.top - 8);
        EXPECT_NEAR(std::max(across, down), 1.0f, 1e-4f);
        EXPECT_LE(std::min(across, down), 1.0f);
        EXPECT_NEAR((hi_x - lo_x) / (hi_y - lo_y), 1.6, 0.001);
        EXPECT_NEAR((lo_x + hi_x) / 2, (4 + c.right) / 2.0, 0.01);
        EXPECT_NEAR((lo_y + hi_y) / 2, (c.top + c.bottom) / 2.0, 0.01);
    }
}

// ---- Broken files --------------------------------------------------------------

// The fixture's text with the last occurrence of `from` replaced.
std::string Broken(const std::string& fixture, const std::string& from, const std::string& to) {
    std::string text = DxfFixture(fixture);
    const size_t at = text.rfind(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The line where the last `part` starts in text, counted from 1; a part
// that starts with a line break names the line after it.
int LineOf(const std::string& text, const std::string& part) {
    const size_t at = text.rfind(part) + (part[0] == '\n' ? 1 : 0);
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

TEST(KorvelCadImport, ABrokenFileIsRefusedWithTheLineOfTheFault) {
    struct Case {
        const char* what;
        std::string text;
        std::string marker;  // the fault is on the line where the last of this starts
        const char* reason;
    };
    const std::string lines = DxfFixture("lines.dxf");
    const std::string cut = lines.substr(0, lines.rfind("  0\nLINE"));
    const std::string no_bulge = Broken("polylines.dxf", " 90\n4\n", " 90\n4\n 42\n1.0000\n");
    const Case cases[] = {
        // Numbers and groups, on the line of the value or the code.
        {"a word for a coordinate", Broken("lines.dxf", " 10\n400.0", " 10\nabc"), "\nabc",
         "\"abc\" is not a finite number (group code 10)"},
        {"an infinite coordinate", Broken("lines.dxf", " 10\n400.0", " 10\n1e999"), "\n1e999",
         "\"1e999\" is not a finite number (group code 10)"},
        {"no group code", Broken("lines.dxf", " 10\n400.0", "ten\n400.0"), "ten\n400.0",
         "expected a group code, found \"ten\""},
        {"no DXF at all", "hello\nworld\n", "hello", "expected a group code, found \"hello\""},
        {"the file cut short", cut, "", "the file ends inside the ENTITIES section"},
        // Counts that dxflib would trust, on the line of the entity or the group.
        {"a vertex count that lies", Broken("polylines.dxf", " 90\n3\n", " 90\n4\n"),
         "  0\nLWPOLYLINE", "LWPOLYLINE says it has 4 vertices (group 90) and has 3"},
        {"a bulge before any vertex", no_bulge, "\n 42\n1.0000",
         "LWPOLYLINE group 42 before the first vertex's x (group 10)"},
        {"a huge count", Broken("curves.dxf", " 73\n4\n", " 73\n999999999\n"), "\n 73\n999999999",
         "SPLINE count 999999999 (group 73)"},
        // Entities the program cannot make sense of, on the line where they start.
        {"a block nobody defined", Broken("blocks.dxf", "  2\nPAIR\n", "  2\nNOWHERE\n"),
         "  0\nINSERT", "INSERT of block \"NOWHERE\", which the file does not define"},
        {"a circle of radius 0", Broken("curves.dxf", " 40\n50.0", " 40\n0.0"), "  0\nCIRCLE",
         "CIRCLE of radius 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        dir.Write("IN.dxf", c.text);
        dir.Write("OUT.CAD", "old");
        const CadRun run = RunCad({"import", "IN.dxf", "-o", "OUT.CAD"}, dir.path());
        EXPECT_EQ(run.exit_code, 1);
        std::string want = "korvel-cad: IN.dxf: line ";
        if (!c.marker.empty()) want += std::to_string(LineOf(c.text, c.marker)) + ": ";
        EXPECT_EQ(run.err.rfind(want, 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        // Nothing half written, nothing left behind.
        EXPECT_TRUE(dir.Read("OUT.CAD") == "old");
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"IN.dxf", "OUT.CAD"}));
    }
}

// ---- The way back ----------------------------------------------------------------

TEST(KorvelCadImport, ImportOfDxfGivesTheSamePointsBack) {
    struct Case {
        const char* drawing;
        const char* mode;
    };
    for (const Case& c :
         {Case{"SAMPLE.CAD", "vga"}, Case{"EGA.CAD", "ega"}, Case{"EXCHANGE.CAD", "vga"}}) {
        SCOPED_TRACE(c.drawing);
        ScratchDirectory dir;
        dir.Write(c.drawing, FixtureBytes(c.drawing));
        const CadRun out = RunCad({"dxf", c.drawing, "-o", "out.dxf"}, dir.path());
        ASSERT_EQ(out.exit_code, 0) << out.err;
        const CadRun in = RunCad(
            {"import", "out.dxf", "-o", "BACK.CAD", "--scale", "1", "--mode", c.mode}, dir.path());
        ASSERT_EQ(in.exit_code, 0) << in.err;
        EXPECT_EQ(in.err, "");
        const Drawing before = Decode(FixtureBytes(c.drawing));
        const Drawing after = Decode(dir.Read("BACK.CAD"));
        EXPECT_EQ(after.maxx, before.maxx);
        EXPECT_EQ(after.maxy, before.maxy);
        ASSERT_EQ(after.objects.size(), before.objects.size());
        for (size_t i = 0; i < before.objects.size(); ++i) {
            const Object& a = before.objects[i];
            const Object& b = after.objects[i];
            EXPECT_EQ(b.kind, a.kind) << i;
            EXPECT_EQ(b.per_side, a.per_side) << i;
            ASSERT_EQ(b.points.size(), a.points.size()) << i;
            for (size_t k = 0; k < a.points.size(); ++k) {
                EXPECT_EQ(b.points[k].x, a.points[k].x) << i << " " << k;
                EXPECT_EQ(b.points[k].y, a.points[k].y) << i << " " << k;
                EXPECT_EQ(b.points[k].z, a.points[k].z) << i << " " << k;
            }
            if (a.kind == SPIN3D_OBJECT) {
                for (int k = 0; k < 2; ++k) {
                    EXPECT_EQ(b.axis[k].x, a.axis[k].x);
                    EXPECT_EQ(b.axis[k].y, a.axis[k].y);
                    EXPECT_EQ(b.axis[k].z, a.axis[k].z);
                }
            }
        }
    }
}

}  // namespace
