// SPDX-License-Identifier: GPL-2.0-or-later
// Slots for new objects, releasing everything, picking by pointing, redrawing,
// filling new objects and framing them.
#include <algorithm>
#include <string>

#include "engine/drawing_fixture.h"
#include "shell/drawing.h"

namespace {

using ObjectList = DrawingTest;

// Matches whole trace lines exactly, not substrings.
bool TraceHas(const HeadlessSession& s, const std::string& line) {
    const auto& trace = s.Trace();
    return std::find(trace.begin(), trace.end(), line) != trace.end();
}

// GetObjectIndex hands out the lowest empty slot and adds to the active count at once. Only a full
// list grows it by one slot, so after slot 1 is refilled the next index is 3 and TotalObjects
// becomes 4.
TEST_F(ObjectList, HandsOutTheLowestEmptySlotAndGrowsOnlyWhenFull) {
    Add(POINT_OBJECT, {{100, 100}});
    const int middle = Add(POINT_OBJECT, {{110, 100}});
    Add(POINT_OBJECT, {{120, 100}});
    DestroyObject(&Slot(middle));
    // DestroyObject is called directly here, so the test lowers the active count itself.
    --shell.Si.TotalActiveObjects;
    EXPECT_EQ(GetObjectIndex(), 1);
    EXPECT_EQ(shell.Si.TotalObjects, 3);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 3) << "counted before the object is made";
    ASSERT_EQ(CreateObject(&Slot(1), POINT_OBJECT, 1, 0, OP_CREATE), 1);
    EXPECT_EQ(GetObjectIndex(), 3);
    EXPECT_EQ(shell.Si.TotalObjects, 4);
    EXPECT_EQ(Slot(3), nullptr);
    // No object is made in slot 3, so the count GetObjectIndex added is taken back.
    --shell.Si.TotalActiveObjects;
}

// An erased object still fills its slot, so the next index is 1 and not 0.
TEST_F(ObjectList, ErasedObjectsKeepTheirSlots) {
    const int erased = Add(POINT_OBJECT, {{100, 100}});
    DeleteObject(Slot(erased));
    --shell.Si.TotalActiveObjects;
    EXPECT_EQ(GetObjectIndex(), 1);
    --shell.Si.TotalActiveObjects;
}

// The moved line carries an undo version, so the history is released as well. The array itself is
// kept, no white pixel is left in the work area (4, 18)-(635, 451), and the next request hands out
// slot 0 with TotalObjects 1.
TEST_F(ObjectList, DestroyingAllEmptiesTheWorkAreaAndTheListRegrowsFromOneSlot) {
    Add(LINE_OBJECT, {{100, 100}, {200, 100}});
    const int moved = Add(LINE_OBJECT, {{100, 200}, {200, 200}});
    ASSERT_EQ(TranslateObject(&Slot(moved), 0, 5, 0), 1);
    OBJECT_TYPE** array = shell.Si.ObjectList;
    DestroyAllObjects();
    EXPECT_EQ(shell.Si.TotalObjects, 0);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
    EXPECT_EQ(shell.Si.ObjectList, array) << "the array is kept";
    EXPECT_EQ(session_.CountColor(4, 18, 635, 451, 15), 0);
    EXPECT_EQ(GetObjectIndex(), 0);
    EXPECT_EQ(shell.Si.TotalObjects, 1);
    --shell.Si.TotalActiveObjects;
}

TEST_F(ObjectList, RedrawDrawsNothingWhenNoObjectIsActive) {
    Add(LINE_OBJECT, {{100, 100}, {200, 100}});
    const int erased = Add(LINE_OBJECT, {{100, 200}, {200, 200}});
    DeleteObject(Slot(erased));
    RedrawDisplay(9);
    EXPECT_EQ(Pixel(150, 100), 9);
    EXPECT_EQ(Pixel(150, 200), 0) << "erased objects are not drawn";
    // With the active count at zero nothing is drawn, even though the first line is still active.
    // The count is set back to 1 afterwards to match the objects really present.
    shell.Si.TotalActiveObjects = 0;
    RedrawDisplay(9);
    EXPECT_EQ(session_.CountColor(4, 18, 635, 451, 9), 0);
    shell.Si.TotalActiveObjects = 1;
}

// Screen points become floats with z = 0 and h = 1, sPts keeps the integers, and the bounds follow
// the points, including the negative x of -7.
TEST_F(ObjectList, InizObjectTakesScreenPointsAsFloats) {
    shell.Si.ObjectColor = 10;
    const int slot = Add(POLYGON_OBJECT, {{100, 100}, {-7, 130}, {160, 100}});
    const OBJECT_TYPE* ob = Slot(slot);
    EXPECT_EQ(ob->vPts[1].x, -7.0f);
    EXPECT_EQ(ob->vPts[1].y, 130.0f);
    EXPECT_EQ(ob->vPts[1].z, 0.0f);
    EXPECT_EQ(ob->vPts[1].h, 1.0f);
    EXPECT_EQ(ob->sPts[2].x, 160);
    EXPECT_EQ(ob->sMin.x, -7);
    EXPECT_EQ(ob->sMax.y, 130);
    EXPECT_EQ(Pixel(100, 100), 10);
    EXPECT_EQ(Pixel(160, 100), 10);
}

// The polygon's box is 100..140 by 100..120, so its outline lies at 99 and 141. A second call with
// the same flag restores every pixel, including those of the line below. Flag 0 draws no centre
// cross.
TEST_F(ObjectList, FrameShowsBoxAndCentreAndASecondCallRemovesIt) {
    Add(LINE_OBJECT, {{80, 80}, {180, 130}});
    const int slot = Add(POLYGON_OBJECT, {{100, 100}, {140, 100}, {140, 120}});
    const std::vector<uint8_t> before = session_.pc().screen.pixels;
    FrameObject(Slot(slot), 1);
    EXPECT_NE(session_.pc().screen.pixels, before);
    EXPECT_EQ(Pixel(120, 99), 15) << "outline one pixel outside the box";
    EXPECT_EQ(Pixel(141, 104), 15);
    EXPECT_EQ(Pixel(119, 109), 15) << "centre cross";
    EXPECT_EQ(Pixel(101, 110), 15) << "tick on the left side";
    FrameObject(Slot(slot), 1);
    EXPECT_EQ(session_.pc().screen.pixels, before);
    FrameObject(Slot(slot), 0);
    EXPECT_EQ(Pixel(119, 109), 0) << "no centre mark";
    FrameObject(Slot(slot), 0);
    EXPECT_EQ(session_.pc().screen.pixels, before);
}

class Picking : public DrawingTest {
  protected:
    // Checks that every queued action was used, so a stray click cannot leak into the next Pick.
    int Pick(const std::string& script, const char* msg = "to MOVE") {
        session_.Queue(script);
        const int picked = SelectObject(msg);
        EXPECT_EQ(session_.PendingActions(), 0u);
        return picked;
    }
};

// (200, 200) lies in both boxes and the smaller wins. The zero-offset copy has the same box in a
// higher slot, and the lower slot still wins.
TEST_F(Picking, SmallestBoxWinsAndTheLowerSlotBreaksTies) {
    const int large = Add(POLYGON_OBJECT, {{100, 100}, {300, 100}, {300, 300}, {100, 100}});
    const int small = Add(POLYGON_OBJECT, {{180, 180}, {220, 180}, {220, 220}});
    EXPECT_EQ(Pick("click 200 200\n"), small);
    EXPECT_EQ(session_.LastStatus(), "Searching Object List");
    EXPECT_EQ(Pick("click 120 280\n"), large);
    const int twin = GetObjectIndex();
    ASSERT_EQ(CopyObject(Slot(small), &Slot(twin), 0, 0, 0), 1);
    EXPECT_EQ(Pick("click 200 200\n"), small);
}

// The box's corners count as inside, and the point is hit from 2 pixels away in x and in y.
TEST_F(Picking, EdgesAndTheTwoPixelMarginOfAPointAreHits) {
    const int box = Add(POLYGON_OBJECT, {{100, 100}, {140, 100}, {140, 130}});
    const int point = Add(POINT_OBJECT, {{300, 300}});
    EXPECT_EQ(Pick("click 140 130\n"), box);
    EXPECT_EQ(Pick("click 100 100\n"), box);
    EXPECT_EQ(Pick("click 302 298\n"), point);
}

// The click on the erased polygon misses, so the prompt changes to the not-found message in the
// menu colour. The right click then returns -1 and shows the cancel status in colour 15.
TEST_F(Picking, ErasedObjectsAreNeverPickedAndRightCancels) {
    const int erased = Add(POLYGON_OBJECT, {{100, 100}, {140, 100}, {140, 130}});
    DeleteObject(Slot(erased));
    --shell.Si.TotalActiveObjects;
    EXPECT_EQ(Pick("click 120 110\nclick right\n"), -1);
    EXPECT_TRUE(TraceHas(session_, "status " + std::to_string(shell.Si.MenuColor) +
                                       " Object not found. RIGHT=CANCEL"));
    EXPECT_EQ(session_.LastStatus(), "Cancel Object Select");
    EXPECT_EQ(session_.LastStatusColor(), 15);
}

// A 60-character message is cut to its first 50 characters inside the prompt.
TEST_F(Picking, PromptShowsAtMostFiftyCharactersOfTheMessage) {
    Add(POINT_OBJECT, {{300, 300}});
    const std::string msg(60, 'x');
    Pick("click 300 300\n", msg.c_str());
    EXPECT_TRUE(TraceHas(session_, "status " + std::to_string(shell.Si.MenuColor) +
                                       " Pick object " + std::string(50, 'x') +
                                       ", LFT-OK RT-CANCEL"));
}

}  // namespace
