// SPDX-License-Identifier: GPL-2.0-or-later
// Versions of an object: making, recycling, releasing, erasing, undoing, copying.
#include <cstring>

#include "engine/drawing_fixture.h"
#include "shell/drawing.h"

namespace {

using Storage = DrawingTest;

const std::vector<VIEW_COORD_TYPE> kTriangle = {{100, 100}, {150, 100}, {120, 140}};

// The chain keeps two versions. The third CreateObject takes back the oldest record, the first
// one, together with its arrays. It relinks that record as the newest, above the second, and
// clears the second's Undo.
TEST_F(Storage, ThirdVersionReusesTheRecordOfTheFirst) {
    OBJECT_TYPE* slot = nullptr;
    ASSERT_EQ(CreateObject(&slot, POLYGON_OBJECT, 3, 0, OP_CREATE), 1);
    OBJECT_TYPE* first = slot;
    EXPECT_EQ(ChainLength(slot), 1);

    ASSERT_EQ(CreateObject(&slot, POLYGON_OBJECT, 3, 0, OP_TRANSLATE), 1);
    OBJECT_TYPE* second = slot;
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Undo, first);
    EXPECT_EQ(first->Undo, nullptr);

    // Writes values into the oldest record, to show that recycling resets them.
    const VIEW_COORD_TYPE* firstArray = first->sPts;
    first->vPts[1] = {7, 8, 9, 1};
    first->sPts[1] = {7, 8};
    // Records the heap requests made so far; recycling a record with the same point count must add
    // none.
    const uint64_t requests = HeapGetStats().allocations;
    ASSERT_EQ(CreateObject(&slot, POLYGON_OBJECT, 3, 0, OP_SCALE), 1);
    EXPECT_EQ(HeapGetStats().allocations, requests) << "same count: nothing allocated";
    EXPECT_EQ(slot, first);
    EXPECT_EQ(slot->sPts, firstArray);
    EXPECT_EQ(slot->Undo, second);
    EXPECT_EQ(second->Undo, nullptr);
    EXPECT_EQ(slot->Operation, OP_SCALE);
    // The recycled record is a fresh version: points reset.
    EXPECT_EQ(slot->vPts[1].x, 0.0f);
    EXPECT_EQ(slot->vPts[1].h, 1.0f);
    EXPECT_EQ(slot->sPts[1].x, 0);
    DestroyObject(&slot);
}

// After the middle CreateObject, the first record is the Undo. The third call takes that record
// back with 40 points instead of 2, so it needs new arrays, and the axis values written here must
// not survive.
TEST_F(Storage, RecycledRecordOfAnotherCountGetsFreshArrays) {
    OBJECT_TYPE* slot = nullptr;
    ASSERT_EQ(CreateObject(&slot, LINE_OBJECT, 2, 0, OP_CREATE), 1);
    ASSERT_EQ(CreateObject(&slot, LINE_OBJECT, 2, 0, OP_TRANSLATE), 1);
    slot->Undo->vAxis[0] = {1, 2, 3, 4};
    slot->Undo->sAxis[1] = {5, 6};
    ASSERT_EQ(CreateObject(&slot, SPIN3D_OBJECT, 40, 2, OP_SPIN3D), 1);
    EXPECT_EQ(slot->NumPts, 40);
    EXPECT_EQ(slot->PtsPerSide, 2);
    EXPECT_EQ(slot->Ident, SPIN3D_OBJECT);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(slot->vPts[i].x, 0.0f);
        EXPECT_EQ(slot->vPts[i].y, 0.0f);
        EXPECT_EQ(slot->vPts[i].z, 0.0f);
        EXPECT_EQ(slot->vPts[i].h, 1.0f);
        EXPECT_EQ(slot->sPts[i].x, 0);
        EXPECT_EQ(slot->sPts[i].y, 0);
    }
    // A fresh version's axis has zero coordinates, with h 0 on end 0 and h 1 on end 1.
    EXPECT_EQ(slot->vAxis[0].h, 0.0f);
    EXPECT_EQ(slot->vAxis[0].x, 0.0f);
    EXPECT_EQ(slot->vAxis[1].h, 1.0f);
    EXPECT_EQ(slot->sAxis[1].x, 0);
    DestroyObject(&slot);
}

TEST_F(Storage, DestroyReleasesBothVersionsAndIgnoresAnEmptySlot) {
    const size_t before = HeapGetStats().live_blocks;
    OBJECT_TYPE* slot = nullptr;
    DestroyObject(&slot);
    ASSERT_EQ(CreateObject(&slot, POLYGON_OBJECT, 3, 0, OP_CREATE), 1);
    ASSERT_EQ(CreateObject(&slot, POLYGON_OBJECT, 3, 0, OP_TRANSLATE), 1);
    // Two versions make six live blocks. DestroyObject releases all of them and sets the slot to
    // null.
    EXPECT_EQ(HeapGetStats().live_blocks, before + 6);
    DestroyObject(&slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(HeapGetStats().live_blocks, before);
}

// With NumPts at 0, centring, drawing and moving all still work. The move makes a second version,
// and nothing is drawn.
TEST_F(Storage, ZeroPointsMakeAVersionWithoutArraysThatDrawsNothing) {
    OBJECT_TYPE* slot = nullptr;
    ASSERT_EQ(CreateObject(&slot, POLYGON_OBJECT, 0, 0, OP_CREATE), 1);
    EXPECT_EQ(slot->NumPts, 0);
    CenterMinMaxObject(slot);
    const int lit = session_.CountColor(0, 0, 639, 479, 15);
    DrawObject(slot, 15);
    EXPECT_EQ(session_.CountColor(0, 0, 639, 479, 15), lit);
    ASSERT_EQ(TranslateObject(&slot, 5, 5, 0), 1);
    EXPECT_EQ(ChainLength(slot), 2);
    DestroyObject(&slot);
}

// The translated version is the one drawn, at y 210. DeleteObject marks it erased in place, keeps
// its history and wipes its pixels; a null object is ignored.
TEST_F(Storage, EraseKeepsSlotHistoryAndCountsAndWipesTheImage) {
    const int slot = Add(LINE_OBJECT, {{100, 200}, {200, 200}});
    ASSERT_EQ(TranslateObject(&Slot(slot), 0, 10, 0), 1);
    EXPECT_EQ(Pixel(150, 210), 15);
    DeleteObject(Slot(slot));
    EXPECT_EQ(Slot(slot)->Operation, OP_ERASED);
    EXPECT_NE(Slot(slot)->Undo, nullptr);
    EXPECT_EQ(Pixel(150, 210), 0);
    EXPECT_EQ(shell.Si.TotalObjects, 1);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 1)
        << "the Erase menu adjusts the count, not DeleteObject";
    DeleteObject(nullptr);
}

TEST_F(Storage, MoveMoveUndoUndoEndsAsAfterTheSecondMove) {
    // Add makes version one and the two moves make versions two and three. The third reuses the
    // first record, so the chain stays at two.
    const int slot = Add(POLYGON_OBJECT, kTriangle);
    ASSERT_EQ(TranslateObject(&Slot(slot), 10, 0, 0), 1);
    ASSERT_EQ(TranslateObject(&Slot(slot), 0, 20, 0), 1);
    OBJECT_TYPE* afterSecond = Slot(slot);
    EXPECT_EQ(ChainLength(Slot(slot)), 2);

    // Undo makes the older version current and places the newer one beneath it, so the next undo
    // acts as a redo. The newer version's Undo is cleared.
    Slot(slot) = UndoObject(Slot(slot));
    EXPECT_EQ(Slot(slot)->vPts[0].x, 110.0f);
    EXPECT_EQ(Slot(slot)->vPts[0].y, 100.0f);
    EXPECT_EQ(Slot(slot)->Undo, afterSecond);
    EXPECT_EQ(afterSecond->Undo, nullptr);
    EXPECT_EQ(Pixel(110, 100), 15);  // the undone version is drawn in white
    EXPECT_EQ(Pixel(110, 120), 0);   // the current one wiped

    Slot(slot) = UndoObject(Slot(slot));
    EXPECT_EQ(Slot(slot), afterSecond);
    EXPECT_EQ(Slot(slot)->vPts[0].y, 120.0f);
    EXPECT_EQ(ChainLength(Slot(slot)), 2);
    EXPECT_EQ(Pixel(110, 120), 15);
}

// With no older version, UndoObject returns the same object, reports in the error colour, and
// redraws the object in white rather than in object colour 2. A null object gives null.
TEST_F(Storage, UndoWithoutHistoryReportsAndRedrawsInWhite) {
    shell.Si.ObjectColor = 2;
    const int slot = Add(LINE_OBJECT, {{100, 300}, {200, 300}});
    EXPECT_EQ(Pixel(150, 300), 2);
    OBJECT_TYPE* ob = Slot(slot);
    EXPECT_EQ(UndoObject(ob), ob);
    EXPECT_EQ(session_.LastStatus(), "Cannot UNDO this object");
    EXPECT_EQ(session_.LastStatusColor(), shell.Si.ErrorColor);
    EXPECT_EQ(Pixel(150, 300), 15);
    EXPECT_EQ(UndoObject(nullptr), nullptr);
}

TEST_F(Storage, ZeroOffsetCopyIsAnIndependentFreshObjectOnTheSource) {
    const int source = Add(POLYGON_OBJECT, kTriangle);
    // Fractional moves make the source's floats differ from its pixels, so the byte comparisons
    // check both arrays.
    ASSERT_EQ(TranslateObject(&Slot(source), 0.5f, 0.25f, 0), 1);
    // Gets a free slot index for the copy.
    const int copy = GetObjectIndex();
    ASSERT_EQ(CopyObject(Slot(source), &Slot(copy), 0, 0, 0), 1);
    const OBJECT_TYPE* c = Slot(copy);
    EXPECT_EQ(c->Operation, OP_CREATE);
    EXPECT_EQ(c->Undo, nullptr);
    EXPECT_EQ(c->NumPts, 3);
    EXPECT_NE(c->vPts, Slot(source)->vPts);
    EXPECT_EQ(std::memcmp(c->vPts, Slot(source)->vPts, 3 * sizeof(VECTOR3D_TYPE)), 0);
    EXPECT_EQ(std::memcmp(c->sPts, Slot(source)->sPts, 3 * sizeof(VIEW_COORD_TYPE)), 0);
    EXPECT_EQ(c->sMin.x, Slot(source)->sMin.x);
    EXPECT_EQ(c->sMax.y, Slot(source)->sMax.y);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 2);
}

// The copy starts from a fresh axis, not from the source's (250, 80)-(250, 300). The offset (40,
// 5) moves only end 1, the end weighted 1. The points move too, from x 300 to 340.
TEST_F(Storage, CopyOfASpunObjectMovesOnlyTheWeightedAxisEnd) {
    const int source = Add(LINE_OBJECT, {{300, 100}, {300, 150}});
    ASSERT_EQ(Spin3dObject(&Slot(source), 90, {250, 80}, {250, 300}), 1);
    const int copy = GetObjectIndex();
    ASSERT_EQ(CopyObject(Slot(source), &Slot(copy), 40, 5, 0), 1);
    const OBJECT_TYPE* c = Slot(copy);
    EXPECT_EQ(c->Ident, SPIN3D_OBJECT);
    EXPECT_EQ(c->PtsPerSide, 2);
    // The copy's axis starts fresh (zero), then moves with the translation.
    EXPECT_EQ(c->vAxis[0].x, 0.0f);
    EXPECT_EQ(c->vAxis[0].h, 0.0f);
    EXPECT_EQ(c->vAxis[1].x, 40.0f);
    EXPECT_EQ(c->vAxis[1].y, 5.0f);
    EXPECT_EQ(c->sAxis[1].x, 40);
    EXPECT_EQ(c->vPts[0].x, 340.0f);
}

}  // namespace
