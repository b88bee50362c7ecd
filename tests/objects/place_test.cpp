// SPDX-License-Identifier: GPL-2.0-or-later
// Move, Copy, Scale and Rotate: the numbers of the new versions they make.
#include "objects/objects_fixture.h"
#include "shell/drawing.h"

namespace {

using MoveTest = ObjectsTest;
using CopyTest = ObjectsTest;
using ScaleTest = ObjectsTest;
using RotateTest = ObjectsTest;

TEST_F(MoveTest, AClickWhereTheBoxStartedMovesTheCentreByTheFractionToThePixel) {
    // Centre (125.5, 115.5); the box starts centred on the pixel (125, 115).
    int line = MakeLine(100, 100, 151, 131);
    OBJECT_TYPE* before = Slot(line);
    // The bare click lands at the pick point (125, 115), where the box starts, so the centre moves
    // by (-0.5, -0.5).
    Run(ClickOn(line) + "click\nclick right\n", [] { objectsMove(&shell.Si); });

    OBJECT_TYPE* moved = Slot(line);
    ASSERT_NE(moved, before);
    EXPECT_EQ(moved->Operation, OP_TRANSLATE);
    EXPECT_EQ(moved->Undo, before);
    // Each end moves by that half pixel: (100, 100) goes to (99.5, 99.5) and (151, 131) goes to
    // (150.5, 130.5).
    ExpectPoint(moved->vPts[0], 99.5f, 99.5f, 0.0f, "first end");
    ExpectPoint(moved->vPts[1], 150.5f, 130.5f, 0.0f, "second end");
    // The screen points drop the fractions: 99.5 gives 99 and 130.5 gives 130.
    EXPECT_EQ(moved->sPts[0].x, 99);
    EXPECT_EQ(moved->sPts[1].y, 130);
    ExpectPoint(before->vPts[0], 100.0f, 100.0f, 0.0f, "previous version kept");
    EXPECT_TRUE(Showed("Computing translation"));
    EXPECT_TRUE(Showed("LEFT-New object center, RIGHT-Cancel"));
}

TEST_F(MoveTest, RepeatsUntilCancelledAndTheRightButtonAtTheBoxChangesNothing) {
    int a = MakeLine(100, 100, 140, 140);  // centre (120, 120)
    int b = MakeLine(300, 300, 340, 320);  // centre (320, 310)
    OBJECT_TYPE* b_before = Slot(b);
    // a is clicked to (200, 250), 80 right and 130 down of its centre; b is picked next, so the
    // command asked again after the first move, and the right click at b's box cancels that move.
    Run(ClickOn(a) + "click 200 250\n" + ClickOn(b) + "click right\n",
        [] { objectsMove(&shell.Si); });
    ExpectPoint(Slot(a)->vPts[0], 180.0f, 230.0f, 0.0f, "a moved by (80, 130)");
    EXPECT_EQ(Slot(b), b_before);
    EXPECT_EQ(Slot(b)->Undo, nullptr);
    EXPECT_EQ(Pixel(120, 120), 0) << "the old image is wiped";
    EXPECT_EQ(Pixel(200, 250), 15) << "the new one drawn in white";
}

TEST_F(CopyTest, TheCopyIsANewObjectWithoutHistoryAndTheSourceStays) {
    int source = MakeLine(100, 100, 151, 131);  // centre (125.5, 115.5)
    OBJECT_TYPE* original = Slot(source);
    // The copy's centre goes to (300, 200), a shift of (174.5, 84.5) from the source's centre.
    Run(ClickOn(source) + "click 300 200\nclick right\n", [] { objectsCopy(&shell.Si); });

    ASSERT_EQ(shell.Si.TotalObjects, 2);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 2);
    EXPECT_EQ(Slot(source), original);
    EXPECT_EQ(original->Undo, nullptr);
    EXPECT_EQ(original->Operation, OP_CREATE);
    // The source holds slot 0, so the copy lands in slot 1 as a fresh OP_CREATE object.
    OBJECT_TYPE* copy = Slot(1);
    EXPECT_EQ(copy->Ident, LINE_OBJECT);
    EXPECT_EQ(copy->Operation, OP_CREATE);
    EXPECT_EQ(copy->Undo, nullptr);
    ExpectPoint(copy->vPts[0], 274.5f, 184.5f, 0.0f, "copy, first end");
    ExpectPoint(copy->vPts[1], 325.5f, 215.5f, 0.0f, "copy, second end");
    EXPECT_EQ(Pixel(100, 100), shell.Si.ObjectColor) << "the source is drawn again";

    // The copy has nothing to undo.
    Run(ClickOn(1) + "click right\n", [] { objectsUndo(&shell.Si); });
    EXPECT_TRUE(ShowedIn("Cannot UNDO this object", shell.Si.ErrorColor));
    EXPECT_EQ(Slot(1), copy);
}

// Destroying the middle line leaves slot 1 empty while slot 2 stays used; the copy fills slot 1
// and TotalObjects stays 3.
TEST_F(CopyTest, FillsTheLowestEmptySlotFirst) {
    int a = MakeLine(100, 100, 140, 140);
    int gap = MakeLine(200, 100, 240, 140);
    MakeLine(300, 100, 340, 140);
    DestroyObject(&shell.Si.ObjectList[gap]);
    --shell.Si.TotalActiveObjects;
    Run(ClickOn(a) + "click 120 300\nclick right\n", [] { objectsCopy(&shell.Si); });
    ASSERT_NE(Slot(gap), nullptr);
    // Moving the centre from (120, 120) to (120, 300) shifts it by (0, 180), so the first end goes
    // from (100, 100) to (100, 280).
    ExpectPoint(Slot(gap)->vPts[0], 100.0f, 280.0f, 0.0f, "copy in the emptied slot");
    EXPECT_EQ(shell.Si.TotalObjects, 3);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 3);
}

TEST_F(CopyTest, ACopyThatCannotBeMadeLeavesNoTraceInTheCounts) {
    // With an empty slot waiting, the list need not grow; the heap then runs
    // out either for the copy itself or for moving it into place.
    struct Shortage {
        const char* what;
        size_t extra_bytes;
    };
    const Shortage shortages[] = {{"no room for the copy", 0},
                                  {"no room to move the copy", sizeof(OBJECT_TYPE) + 48}};
    for (const Shortage& s : shortages) {
        int a = MakeLine(100, 100, 140, 140);
        int gap = MakeLine(200, 100, 240, 140);
        DestroyObject(&shell.Si.ObjectList[gap]);
        --shell.Si.TotalActiveObjects;
        // The limit is the bytes already live plus this case's allowance.
        HeapSetLimit(HeapGetStats().live_bytes + s.extra_bytes);
        Run(ClickOn(a) + "click 120 300\nchoose OK, Will Try Again Later\nclick right\n",
            [] { objectsCopy(&shell.Si); });
        HeapSetLimit(0);
        // In both cases the slot is empty again and only the source counts as shown, so a
        // half-made copy leaves nothing behind.
        EXPECT_EQ(Slot(gap), nullptr) << s.what;
        EXPECT_EQ(shell.Si.TotalActiveObjects, 1) << s.what;
        EXPECT_EQ(Slot(a)->Undo, nullptr) << s.what;
        DestroyAllObjects();
    }
}

// A bare click at the pick point leaves the box as it was, yet the command still makes a new
// OP_SCALE version whose points equal the old ones exactly.
TEST_F(ScaleTest, AnUnchangedBoxStillMakesANewVersionWithFactorsOfOne) {
    int line = MakeLine(100, 100, 200, 150);
    OBJECT_TYPE* before = Slot(line);
    Run("choose Differential\n" + ClickOn(line) + "click\nclick right\n",
        [] { objectsScale(&shell.Si); });
    OBJECT_TYPE* scaled = Slot(line);
    ASSERT_NE(scaled, before);
    EXPECT_EQ(scaled->Operation, OP_SCALE);
    EXPECT_EQ(scaled->Undo, before);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(scaled->vPts[i].x, before->vPts[i].x);
        EXPECT_EQ(scaled->vPts[i].y, before->vPts[i].y);
    }
    EXPECT_TRUE(Showed("Computing new Object Size"));
}

TEST_F(ScaleTest, UniformAndDifferentialFactorsFollowTheBox) {
    // Box (100, 100)-(200, 150) about its centre (150, 125); the pointer starts on
    // its bottom-right corner and moves 20 pixels right.
    struct ScaleCase {
        const char* row;
        float x0, y0, x1, y1;  // the line afterwards
    };
    // Differential: the width goes from 100 to 120, factor 1.2 about x 150, so the ends go to 90
    // and 210 while y stays. Uniform: the height also grows by 20, from 50 to 70, factor 1.4 about
    // y 125, so y becomes 125 - 35 = 90 and 125 + 35 = 160.
    const ScaleCase cases[] = {
        // Only the width grows: x factor 120/100, y factor 50/50.
        {"Differential", 90.0f, 100.0f, 210.0f, 150.0f},
        // Both sides grow by 20 pixels: x factor 120/100, y factor 70/50.
        {"Uniform", 90.0f, 90.0f, 210.0f, 160.0f},
    };
    for (const ScaleCase& c : cases) {
        int line = MakeLine(100, 100, 200, 150);
        Run(std::string("choose ") + c.row + "\n" + ClickOn(line) +
                "move 220 150\nclick\nclick right\n",
            [] { objectsScale(&shell.Si); });
        ExpectPoint(Slot(line)->vPts[0], c.x0, c.y0, 0.0f, c.row);
        ExpectPoint(Slot(line)->vPts[1], c.x1, c.y1, 0.0f, c.row);
        DestroyAllObjects();
    }
}

TEST_F(ScaleTest, AHorizontalLineKeepsItsHeightFactorOfOne) {
    // Its box is 4 pixels high (98..102), so a width-only resize leaves y alone.
    int line = MakeLine(100, 100, 200, 100);
    Run("choose Differential\n" + ClickOn(line) + "move 240 102\nclick\nclick right\n",
        [] { objectsScale(&shell.Si); });
    ExpectPoint(Slot(line)->vPts[0], 80.0f, 100.0f, 0.0f, "left end");
    ExpectPoint(Slot(line)->vPts[1], 220.0f, 100.0f, 0.0f, "right end");
}

TEST_F(ScaleTest, ASinglePointIsRefusedAndEndsTheCommand) {
    int point = MakeObject(POINT_OBJECT, {{300, 300}});
    OBJECT_TYPE* before = Slot(point);
    // The script ends at the pick, so the command must finish right after the refusal without
    // asking for a size.
    Run("choose Uniform\n" + ClickOn(point), [] { objectsScale(&shell.Si); });
    EXPECT_TRUE(ShowedIn("Can't scale a single POINT!", shell.Si.ErrorColor));
    EXPECT_EQ(Slot(point), before);
    EXPECT_EQ(before->Undo, nullptr);
}

TEST_F(ScaleTest, DismissingTheOptionsAsksForNoObject) {
    MakeLine(100, 100, 200, 150);
    // A right click away from the option pop-up dismisses it before any pick.
    Run("click right 600 400\n", [] { objectsScale(&shell.Si); });
    EXPECT_FALSE(Showed("Pick object to SCALE, LFT-OK RT-CANCEL"));
}

TEST_F(ScaleTest, TheRightButtonWhileSizingEndsWithoutAVersion) {
    int line = MakeLine(100, 100, 200, 150);
    OBJECT_TYPE* before = Slot(line);
    // The right click after the move ends sizing, so no version is made and the slot keeps the
    // original.
    Run("choose Uniform\n" + ClickOn(line) + "move 250 200\nclick right\n",
        [] { objectsScale(&shell.Si); });
    EXPECT_EQ(Slot(line), before);
    EXPECT_EQ(before->Undo, nullptr);
}

// Rotate with the centre of rotation on the object's own centre.
std::string RotateScript(const std::string& pick, const char* axis, const char* angle) {
    // An empty angle types nothing, so only Enter answers the prompt.
    std::string typed = angle[0] != '\0' ? std::string("type ") + angle + "\n" : "";
    // The bare click sets the centre of rotation at the pick point, the middle of the object's
    // box.
    return pick + "choose " + axis + "\nclick\n" + typed + "key Enter\n";
}

TEST_F(RotateTest, NinetyDegreesAboutZTurnsCounterClockwiseOnTheScreen) {
    int line = MakeLine(200, 200, 240, 220);  // centre (220, 210)
    OBJECT_TYPE* before = Slot(line);
    Run(RotateScript(ClickOn(line), "Z Axis", "90"), [] { objectsRotate(&shell.Si); });
    OBJECT_TYPE* turned = Slot(line);
    ASSERT_NE(turned, before);
    EXPECT_EQ(turned->Operation, OP_ROTATE_Z);
    EXPECT_EQ(turned->Undo, before);
    // (20, 10) from the centre becomes (10, -20): right of it goes above it.
    ExpectPoint(turned->vPts[1], 230.0f, 190.0f, 0.0f, "second end");
    // (-20, -10) from the centre becomes (-10, 20), so the first end goes to (210, 230).
    ExpectPoint(turned->vPts[0], 210.0f, 230.0f, 0.0f, "first end");
    EXPECT_TRUE(Showed("Computing rotation"));
}

TEST_F(RotateTest, TheAxisChoiceIsTheOperationAndKeepsThatCoordinate) {
    struct AxisCase {
        const char* row;
        int16_t op;
    };
    const AxisCase cases[] = {{"X Axis", OP_ROTATE_X}, {"Y Axis", OP_ROTATE_Y}};
    for (const AxisCase& c : cases) {
        int line = MakeLine(200, 200, 240, 220);  // centre (220, 210)
        Run(RotateScript(ClickOn(line), c.row, "90"), [] { objectsRotate(&shell.Si); });
        const OBJECT_TYPE* turned = Slot(line);
        EXPECT_EQ(turned->Operation, c.op) << c.row;
        const VECTOR3D_TYPE& p = turned->vPts[1];  // (20, 10, 0) from the centre
        // About X, x is kept and the offset (10, 0) in y and z turns to (0, ±10); about Y, y is
        // kept and the offset (20, 0) in x and z turns to (0, ±20). Only the size of z is checked,
        // not its sign.
        if (c.op == OP_ROTATE_X) {
            EXPECT_NEAR(p.x, 240.0f, 1e-3) << c.row;
            EXPECT_NEAR(p.y, 210.0f, 1e-3) << c.row;
            EXPECT_NEAR(std::fabs(p.z), 10.0f, 1e-3) << c.row;
        } else {
            EXPECT_NEAR(p.x, 220.0f, 1e-3) << c.row;
            EXPECT_NEAR(p.y, 220.0f, 1e-3) << c.row;
            EXPECT_NEAR(std::fabs(p.z), 20.0f, 1e-3) << c.row;
        }
        DestroyAllObjects();
    }
}

TEST_F(RotateTest, TheCentreOfRotationIsWhereTheUserClicks) {
    int line = MakeLine(200, 200, 240, 200);
    // The centre is clicked on the first end, so 180 degrees leaves that end in place and sends
    // (240, 200), 40 to the right of it, to 40 to the left.
    Run(ClickOn(line) + "choose Z Axis\nclick 200 200\ntype 180\nkey Enter\n",
        [] { objectsRotate(&shell.Si); });
    ExpectPoint(Slot(line)->vPts[0], 200.0f, 200.0f, 0.0f, "on the centre");
    ExpectPoint(Slot(line)->vPts[1], 160.0f, 200.0f, 0.0f, "turned half round");
}

TEST_F(RotateTest, AnglesThatAreNoNumberOrZeroAreRefused) {
    // Text with no number, zero, negative zero and 1e-60 all end as a zero angle.
    const char* answers[] = {"abc", "0", "0.0", "", "-0", "1e-60"};
    int line = MakeLine(200, 200, 240, 220);
    OBJECT_TYPE* before = Slot(line);
    for (const char* answer : answers) {
        Run(RotateScript(ClickOn(line), "Z Axis", answer), [] { objectsRotate(&shell.Si); });
        EXPECT_EQ(session->LastStatus(), "Angle specified = 0, nothing to do") << answer;
        EXPECT_EQ(Slot(line), before) << answer;
        EXPECT_EQ(before->Undo, nullptr) << answer;
        // The frame, the pivot marker and its line are gone: the display was redrawn.
        EXPECT_EQ(Pixel(before->sMin.x - 1, before->sMin.y - 1), 0) << answer;
        // (220, 208) is two pixels above the centre of rotation (220, 210).
        EXPECT_EQ(Pixel(220, 208), 0) << answer;
    }
}

TEST_F(RotateTest, AnInfiniteAngleIsRefusedInsteadOfDestroyingThePoints) {
    int line = MakeLine(200, 200, 240, 220);
    OBJECT_TYPE* before = Slot(line);
    // 1e999 reads as an infinite angle, which the command refuses in the error colour, leaving the
    // line alone.
    Run(RotateScript(ClickOn(line), "Z Axis", "1e999"), [] { objectsRotate(&shell.Si); });
    EXPECT_TRUE(ShowedIn("Angle too large, nothing to do", shell.Si.ErrorColor));
    EXPECT_EQ(Slot(line), before);
    EXPECT_EQ(before->Undo, nullptr);
}

TEST_F(RotateTest, CancellingAtTheAxisOrTheCentreChangesNothingAndRedraws) {
    // The first cancel dismisses the axis pop-up; the second picks an axis and then cancels at the
    // centre prompt.
    const std::string cancels[] = {"click right 600 400\n", "choose Y Axis\nclick right\n"};
    int line = MakeLine(200, 200, 240, 220);
    OBJECT_TYPE* before = Slot(line);
    for (const std::string& cancel : cancels) {
        Run(ClickOn(line) + cancel, [] { objectsRotate(&shell.Si); });
        EXPECT_EQ(Slot(line), before) << cancel;
        EXPECT_EQ(before->Undo, nullptr) << cancel;
        EXPECT_EQ(Pixel(before->sMin.x - 1, before->sMin.y - 1), 0) << "frame gone";
        EXPECT_EQ(Pixel(200, 200), shell.Si.ObjectColor) << "object redrawn";
    }
    // Cancelled at the pick: still a redraw.
    putpixel(500, 400, 9);
    Run("click right\n", [] { objectsRotate(&shell.Si); });
    EXPECT_EQ(Pixel(500, 400), 0);
}

}  // namespace
