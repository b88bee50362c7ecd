// SPDX-License-Identifier: GPL-2.0-or-later
// The invariant check itself: a drawing the engine made is sound, and each
// kind of damage is named. Damage is done to a sound drawing and undone again,
// so the drawing is released whole afterwards.
#include "support/invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/objops.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "support/headless_session.h"
#include "support/program_reset.h"
#include "ui/menu.h"

namespace {

// Resets the program modules, starts headless graphics and a VGA drawing session, then builds a
// four-slot drawing. TearDown releases the drawing and requires the live heap block count to be
// back at the baseline, so every test must undo whatever damage it does.
class Invariants : public testing::Test {
  protected:
    void SetUp() override {
        ResetProgramModules();
        session_.StartGraphics();
        StartDrawingSession(VGA, VGAHI);
        // Taken before any object is made, so TearDown's check covers exactly the blocks these
        // objects and their versions take.
        baseline_ = HeapGetStats().live_blocks;
        // Slot 0: a moved line (two versions); slot 1: an erased point; slot 2:
        // a polygon spun into rings (two versions); slot 3: empty.
        line_ = Add(LINE_OBJECT, {{100, 100}, {200, 150}});
        // A successful move returns 1 and keeps the old version under Undo, which gives the line
        // its two versions.
        ASSERT_EQ(TranslateObject(&shell.Si.ObjectList[line_], 10.5f, -3.25f, 0.0f), 1);
        point_ = Add(POINT_OBJECT, {{50, 60}});
        DeleteObject(shell.Si.ObjectList[point_]);
        // Lowered by hand after the erase; with the empty slot lowered too, the first test expects
        // 2 active objects out of 4.
        --shell.Si.TotalActiveObjects;
        spun_ = Add(POLYGON_OBJECT, {{300, 100}, {340, 120}, {320, 200}});
        // A 3-point polygon spun 90 degrees; the later cases treat the result as 12 points in
        // rings of 3, so one point removed reads "11 points in rings of 3".
        ASSERT_EQ(Spin3dObject(&shell.Si.ObjectList[spun_], 90.0f, {280, 50}, {280, 300}), 1);
        const int empty = Add(POINT_OBJECT, {{70, 70}});
        // The record is destroyed, leaving slot 3 empty, though TotalObjects still counts it, as
        // the first test expects 4.
        DestroyObject(&shell.Si.ObjectList[empty]);
        --shell.Si.TotalActiveObjects;
    }
    void TearDown() override {
        ReleaseDrawing();
        EXPECT_EQ(HeapGetStats().live_blocks, baseline_);
    }

    // Takes the next free slot, creates a record of the given kind with one entry per point, and
    // fills it from pts.
    int Add(int ident, const std::vector<VIEW_COORD_TYPE>& pts) {
        const int slot = GetObjectIndex();
        EXPECT_GE(slot, 0);
        EXPECT_EQ(CreateObject(&shell.Si.ObjectList[slot], ident, static_cast<int>(pts.size()), 0,
                               OP_CREATE),
                  1);
        InizObject(shell.Si.ObjectList[slot], static_cast<int>(pts.size()), pts.data());
        return slot;
    }
    OBJECT_TYPE& Current(int slot) { return *shell.Si.ObjectList[slot]; }
    // Only valid for slots that have a previous version, here line_ and spun_.
    OBJECT_TYPE& Previous(int slot) { return *shell.Si.ObjectList[slot]->Undo; }

    HeadlessSession session_;
    size_t baseline_ = 0;
    int line_ = -1, point_ = -1, spun_ = -1;
};

// Every fault line of the drawing joined, for matching.
std::string FaultsOf(const InvariantAllowance& allow = {}) {
    // One fault per line, so a test can look for a single fault by substring; allow lets transient
    // states pass.
    std::string text;
    for (const std::string& fault : DrawingFaults(shell.Si, allow)) text += fault + "\n";
    return text;
}

TEST_F(Invariants, ADrawingTheEngineMadeIsSound) {
    EXPECT_TRUE(DrawingIsSound(shell.Si));
    EXPECT_EQ(shell.Si.TotalObjects, 4);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 2);
}

TEST_F(Invariants, EveryKindOfDamageIsNamed) {
    // Each case damages the drawing and leaves behind how to undo it.
    struct Case {
        const char* what;
        const char* named;
        std::function<void(std::function<void()>*)> harm;
    };
    const std::vector<Case> table = {
        {"count one too many", "TotalActiveObjects is 3 but 2",
         [](std::function<void()>* repair) {
             // One more than the two counted objects, so the message gives the stored 3 against
             // the expected 2.
             ++shell.Si.TotalActiveObjects;
             *repair = [] { --shell.Si.TotalActiveObjects; };
         }},
        {"a chain of three", "slot 0 previous version: has a previous version of its own",
         [this](std::function<void()>* repair) {
             // Takes the spun object's previous version and hangs it under the line's previous
             // version, so the line has three versions while no record sits in two places; the
             // repair reverses both links.
             OBJECT_TYPE* third = shell.Si.ObjectList[spun_]->Undo;
             shell.Si.ObjectList[spun_]->Undo = nullptr;
             Previous(line_).Undo = third;
             *repair = [this, third] {
                 Previous(line_).Undo = nullptr;
                 shell.Si.ObjectList[spun_]->Undo = third;
             };
         }},
        {"screen point not the projection", "slot 0: screen point 1 is (210, 147)",
         [this](std::function<void()>* repair) {
             // One unit off the screen point projected from the moved line's second point.
             ++Current(line_).sPts[1].y;
             *repair = [this] { --Current(line_).sPts[1].y; };
         }},
        {"bounds not recomputed", "slot 2: bounds",
         [this](std::function<void()>* repair) {
             // The stored bounds no longer match the screen points.
             ++Current(spun_).sMax.x;
             *repair = [this] { --Current(spun_).sMax.x; };
         }},
        {"centre not recomputed", "slot 0 previous version: bounds",
         [this](std::function<void()>* repair) {
             // The line's previous version lies at z = 0, so a centre at z = 0.5 disagrees with
             // its bounds.
             Previous(line_).vCenter.z = 0.5f;
             *repair = [this] { Previous(line_).vCenter.z = 0.0f; };
         }},
        {"a line of three points", "slot 2 previous version: a line with 3 points",
         [this](std::function<void()>* repair) {
             // The spun object's previous version is the 3-point polygon; calling it a line makes
             // its point count wrong for its kind.
             Previous(spun_).Ident = LINE_OBJECT;
             *repair = [this] { Previous(spun_).Ident = POLYGON_OBJECT; };
         }},
        {"rings cut short", "a spun object of 11 points in rings of 3",
         [this](std::function<void()>* repair) {
             // 12 points become 11, which no longer divides into rings of 3.
             --Current(spun_).NumPts;
             *repair = [this] { ++Current(spun_).NumPts; };
         }},
        {"one record in two slots", "slot 3: record also held elsewhere",
         [this](std::function<void()>* repair) {
             // The active count is raised as well, so the only fault left is the record being held
             // in two slots.
             shell.Si.ObjectList[3] = shell.Si.ObjectList[line_];
             ++shell.Si.TotalActiveObjects;
             *repair = [] {
                 shell.Si.ObjectList[3] = nullptr;
                 --shell.Si.TotalActiveObjects;
             };
         }},
        {"one array in two versions", "slot 0 previous version: point array shared",
         [this](std::function<void()>* repair) {
             // The previous version's own array is kept so the repair can restore it before
             // TearDown releases the drawing.
             VECTOR3D_TYPE* own = Previous(line_).vPts;
             Previous(line_).vPts = Current(line_).vPts;
             *repair = [this, own] { Previous(line_).vPts = own; };
         }},
        {"a point's weight", "slot 1: 3-D point 0 has weight 0.5",
         [this](std::function<void()>* repair) {
             // A 3-D point normally carries weight 1 and an axis point weight 0, as the repairs
             // restore.
             Current(point_).vPts[0].h = 0.5f;
             *repair = [this] { Current(point_).vPts[0].h = 1.0f; };
         }},
        {"axis weights", "axis weights 1 and 1",
         [this](std::function<void()>* repair) {
             Current(spun_).vAxis[0].h = 1.0f;
             *repair = [this] { Current(spun_).vAxis[0].h = 0.0f; };
         }},
        {"an axis on a line", "slot 0: kind 1 carries a spin axis",
         [this](std::function<void()>* repair) {
             // A line (kind 1) must have no spin axis, so any nonzero axis coordinate is a fault.
             Current(line_).sAxis[1].x = 5;
             *repair = [this] { Current(line_).sAxis[1].x = 0; };
         }},
        {"no points", "slot 1: 0 points",
         [this](std::function<void()>* repair) {
             Current(point_).NumPts = 0;
             *repair = [this] { Current(point_).NumPts = 1; };
         }},
        {"an erased previous version", "slot 0 previous version: is marked erased",
         [this](std::function<void()>* repair) {
             // The previous version's operation is saved so the repair restores it exactly.
             const int16_t was = Previous(line_).Operation;
             Previous(line_).Operation = OP_ERASED;
             *repair = [this, was] { Previous(line_).Operation = was; };
         }},
    };
    // Each case is harmed, checked and repaired, and the drawing must be sound again before the
    // next one, so no case's damage is seen by another.
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        std::function<void()> repair;
        c.harm(&repair);
        // On a mismatch the message shows every fault found.
        EXPECT_NE(FaultsOf().find(c.named), std::string::npos) << FaultsOf();
        repair();
        EXPECT_TRUE(DrawingIsSound(shell.Si));
    }
}

TEST_F(Invariants, TransientStatesPassOnlyWithTheirAllowance) {
    InvariantAllowance making;
    making.making_object = true;
    InvariantAllowance offer;
    offer.unerase_offer = true;
    InvariantAllowance profile;
    profile.spun_as_profile = true;

    // A slot handed out for an object not made yet.
    ++shell.Si.TotalActiveObjects;
    EXPECT_FALSE(DrawingIsSound(shell.Si));
    // Three active against two records passes only while an object is being made.
    EXPECT_TRUE(DrawingIsSound(shell.Si, making));
    EXPECT_FALSE(DrawingIsSound(shell.Si, offer));
    // Minus 2 leaves 1, one short of the records: only the Unerase offer allows that.
    shell.Si.TotalActiveObjects -= 2;
    // An erased object on offer in Unerase, not counted yet.
    EXPECT_FALSE(DrawingIsSound(shell.Si, making));
    EXPECT_TRUE(DrawingIsSound(shell.Si, offer));
    ++shell.Si.TotalActiveObjects;

    // A spun object standing as its first ring during the 3-D command.
    OBJECT_TYPE& spun = Current(spun_);
    spun.Ident = POLYGON_OBJECT;
    // A polygon with exactly PtsPerSide points, 3 here, is the spun object standing as its first
    // ring.
    spun.NumPts = spun.PtsPerSide;
    EXPECT_NE(FaultsOf().find("kind 2 with 3 points per side"), std::string::npos);
    EXPECT_TRUE(DrawingIsSound(shell.Si, profile));
    // A 4-point polygon is not a ring of 3, so the profile allowance still reports it.
    spun.NumPts = spun.PtsPerSide + 1;
    EXPECT_NE(FaultsOf(profile).find("shown as its profile with 4 points"), std::string::npos);
    // Back to 4 rings of 3, 12 points, and back to a spun object.
    spun.NumPts = static_cast<int16_t>(spun.PtsPerSide * 4);
    spun.Ident = SPIN3D_OBJECT;

    // A copy that could not be moved yet has no bounds while the box shows.
    const VIEW_COORD_TYPE min = spun.sMin, max = spun.sMax;
    const VECTOR3D_TYPE centre = spun.vCenter;
    spun.sMin = spun.sMax = {0, 0};
    // The centre's weight is kept, so the only fault is the missing bounds.
    spun.vCenter = {0.0f, 0.0f, 0.0f, centre.h};
    EXPECT_FALSE(DrawingIsSound(shell.Si));
    EXPECT_TRUE(DrawingIsSound(shell.Si, making));
    spun.sMin = min;
    spun.sMax = max;
    spun.vCenter = centre;
    EXPECT_TRUE(DrawingIsSound(shell.Si));
}

// The content compares runs: drawing again changes nothing, a moved point or
// an unerased object does.
TEST_F(Invariants, ContentFollowsTheModelNotTheScreen) {
    const std::string before = DrawingContent(shell.Si);
    EXPECT_EQ(DrawingContent(shell.Si), before);
    // Redrawing only touches the screen, so the content must stay the same.
    RedrawDisplay(shell.Si.ObjectColor);
    EXPECT_EQ(DrawingContent(shell.Si), before);
    // Even a quarter-unit move changes the content.
    ASSERT_EQ(TranslateObject(&shell.Si.ObjectList[line_], 0.25f, 0.0f, 0.0f), 1);
    EXPECT_NE(DrawingContent(shell.Si), before);
    // Changing the erased point's operation to OP_CREATE stands for an unerase; it is set back to
    // OP_ERASED so TearDown releases the drawing as it was built.
    Current(point_).Operation = OP_CREATE;
    EXPECT_NE(DrawingContent(shell.Si), before);
    Current(point_).Operation = OP_ERASED;
}

}  // namespace
