// SPDX-License-Identifier: GPL-2.0-or-later
// Objects/3-D: spinning a picked object about a drawn axis, and giving a spun
// object that is picked again back whole on every way out.
#include "objects/objects_fixture.h"
#include "shell/drawing.h"

namespace {

using SpinTest = ObjectsTest;

// Picks the object, draws the axis with two clicks and chooses the step row.
std::string SpinScript(const std::string& pick, const char* row) {
    return pick + "click 300 100\nclick 300 400\nchoose " + row + "\n";
}
constexpr const char* kStep90 = "│90  │ 4  │";
constexpr const char* kStep30 = "│30  │ 12 │";
constexpr const char* kStep10 = "│10  │ 36 │";

TEST_F(SpinTest, ALineSpunInNinetyDegreeStepsGivesFourRingsOfTwo) {
    int line = MakeLine(320, 200, 360, 200);
    OBJECT_TYPE* profile = Slot(line);
    Run(SpinScript(ClickOn(line), kStep90), [] { objects3D(&shell.Si); });

    const OBJECT_TYPE* spun = Slot(line);
    ASSERT_NE(spun, profile);
    EXPECT_EQ(spun->Ident, SPIN3D_OBJECT);
    EXPECT_EQ(spun->Operation, OP_SPIN3D);
    EXPECT_EQ(spun->NumPts, 8);
    EXPECT_EQ(spun->PtsPerSide, 2);
    EXPECT_EQ(spun->Undo, profile);
    EXPECT_EQ(profile->Ident, LINE_OBJECT);
    EXPECT_EQ(profile->NumPts, 2);
    EXPECT_EQ(spun->sAxis[0].x, 300);
    EXPECT_EQ(spun->sAxis[0].y, 100);
    EXPECT_EQ(spun->sAxis[1].x, 300);
    EXPECT_EQ(spun->sAxis[1].y, 400);
    // Ring 0 is the profile; ring 2 is half a turn about the vertical axis x = 300.
    ExpectPoint(spun->vPts[0], 320.0f, 200.0f, 0.0f, "ring 0");
    ExpectPoint(spun->vPts[5], 240.0f, 200.0f, 0.0f, "ring 2");
    EXPECT_NEAR(std::fabs(spun->vPts[2].z), 20.0f, 1e-3);
    EXPECT_TRUE(Showed("Creating 3D Object"));
    EXPECT_EQ(Pixel(300, 250), 0) << "the axis line is wiped";
}

TEST_F(SpinTest, ASeventyThreePointCircleIsTooLargeAtTenDegreesAndSpunAtThirty) {
    int circle = MakeCircle(320, 240, 40, 72);
    OBJECT_TYPE* profile = Slot(circle);
    ASSERT_EQ(profile->NumPts, 73);

    Run(SpinScript(ClickOn(circle), kStep10) + "choose [SORRY]\n", [] { objects3D(&shell.Si); });
    EXPECT_EQ(Slot(circle), profile);
    EXPECT_EQ(profile->Ident, POLYGON_OBJECT);
    EXPECT_EQ(profile->Undo, nullptr);

    Run(SpinScript(ClickOn(circle), kStep30), [] { objects3D(&shell.Si); });
    EXPECT_EQ(Slot(circle)->NumPts, 73 * 12);
    EXPECT_EQ(Slot(circle)->PtsPerSide, 73);
    EXPECT_EQ(Slot(circle)->Undo, profile);
}

TEST_F(SpinTest, ASpunObjectIsSpunAgainFromItsProfileOnly) {
    int line = MakeLine(320, 200, 360, 200);
    Run(SpinScript(ClickOn(line), kStep90), [] { objects3D(&shell.Si); });
    OBJECT_TYPE* first_spin = Slot(line);

    Run(SpinScript(ClickOn(line), kStep30), [] { objects3D(&shell.Si); });
    const OBJECT_TYPE* second_spin = Slot(line);
    ASSERT_NE(second_spin, first_spin);
    EXPECT_EQ(second_spin->NumPts, 2 * 12);
    EXPECT_EQ(second_spin->PtsPerSide, 2);
    // The picked object is the previous version, whole again.
    EXPECT_EQ(second_spin->Undo, first_spin);
    EXPECT_EQ(first_spin->Ident, SPIN3D_OBJECT);
    EXPECT_EQ(first_spin->NumPts, 8);
}

TEST_F(SpinTest, EveryWayOutGivesAPickedSpunObjectBackWhole) {
    const struct {
        const char* way_out;
        std::string after_pick;
    } cases[] = {
        {"right button at the first end", "click right 300 100\n"},
        {"right button at the second end", "click 300 100\nclick right 300 400\n"},
        {"step pop-up dismissed", "click 300 100\nclick 300 400\nclick right 600 400\n"},
        {"too large",
         std::string("click 300 100\nclick 300 400\nchoose ") + kStep10 + "\nchoose [SORRY]\n"},
    };
    for (const auto& c : cases) {
        // 73 points a ring spun at 30 degrees: a re-spin at 10 degrees is too large.
        int circle = MakeCircle(320, 240, 40, 72);
        Run(SpinScript(ClickOn(circle), kStep30), [] { objects3D(&shell.Si); });
        OBJECT_TYPE* spun = Slot(circle);
        ASSERT_EQ(spun->NumPts, 876) << c.way_out;

        Run(ClickOn(circle) + c.after_pick, [] { objects3D(&shell.Si); });
        EXPECT_EQ(Slot(circle), spun) << c.way_out;
        EXPECT_EQ(spun->Ident, SPIN3D_OBJECT) << c.way_out;
        EXPECT_EQ(spun->NumPts, 876) << c.way_out;
        EXPECT_EQ(spun->PtsPerSide, 73) << c.way_out;
        // Shown whole: the first point of ring 3, a quarter turn round the axis
        // (at x = 300, off the profile circle), is lit; no frame is left.
        const VIEW_COORD_TYPE p = spun->sPts[3 * 73];
        EXPECT_EQ(Pixel(p.x, p.y), shell.Si.ObjectColor) << c.way_out;
        EXPECT_EQ(Pixel(spun->sMin.x - 1, spun->sMin.y - 1), 0) << c.way_out;
        DestroyAllObjects();
    }
}

TEST_F(SpinTest, CancellingAFlatObjectLeavesItAsItWas) {
    int line = MakeLine(320, 200, 360, 200);
    OBJECT_TYPE* before = Slot(line);
    Run(ClickOn(line) + "click 300 100\nclick right 300 400\n", [] { objects3D(&shell.Si); });
    EXPECT_EQ(Slot(line), before);
    EXPECT_EQ(before->Undo, nullptr);
    EXPECT_EQ(Pixel(before->sMin.x - 1, before->sMin.y - 1), 0) << "frame removed";
    EXPECT_EQ(session->CountColor(0, toolkit.mstaty, toolkit.mstatx - 1, getmaxy(), 0),
              toolkit.mstatx * (getmaxy() - toolkit.mstaty + 1))
        << "status line cleared";
}

TEST_F(SpinTest, ASpunObjectWithAnImpossibleRingSizeIsSpunWhole) {
    // As a damaged drawing file can leave it: rings of 0 points.
    int damaged = MakeObject(SPIN3D_OBJECT, {{320, 200}, {340, 210}, {360, 200}}, 0);
    OBJECT_TYPE* before = Slot(damaged);
    Run(SpinScript(ClickOn(damaged), kStep90), [] { objects3D(&shell.Si); });
    const OBJECT_TYPE* spun = Slot(damaged);
    ASSERT_NE(spun, before);
    EXPECT_EQ(spun->NumPts, 12);
    EXPECT_EQ(spun->PtsPerSide, 3);
    EXPECT_EQ(spun->Undo, before);
    EXPECT_EQ(before->Ident, SPIN3D_OBJECT);
    EXPECT_EQ(before->NumPts, 3);
}

}  // namespace
