// SPDX-License-Identifier: GPL-2.0-or-later
// Running out of memory in every allocation of making, transforming, copying and
// spinning: the user is told, the drawing stays as it was and the counts stay true.
#include <functional>

#include "engine/drawing_fixture.h"
#include "shell/drawing.h"

namespace {

class OutOfMemory : public DrawingTest {
  protected:
    // Runs op with its n-th heap request failing; the out-of-memory box must come
    // up (it is dismissed) and op must report failure.
    void FailNth(uint64_t n, const std::function<int()>& op) {
        session_.Queue(kDismissBox);
        HeapFailNth(n);
        EXPECT_EQ(op(), 0) << "request " << n;
        HeapFailNth(0);
        EXPECT_EQ(session_.PendingActions(), 0u) << "no box for request " << n;
    }

    // The drawing after a failure: counts true and the old object on the screen.
    void ExpectDrawingIntact(int objects) {
        EXPECT_EQ(shell.Si.TotalActiveObjects, ShownObjects());
        EXPECT_EQ(ShownObjects(), objects);
        EXPECT_EQ(Pixel(150, 100), shell.Si.ObjectColor) << "the drawing was redrawn";
    }

    void SetUp() override {
        DrawingTest::SetUp();
        shell.Si.ObjectColor = 14;
        existing_ = Add(LINE_OBJECT, {{100, 100}, {200, 100}});
    }

    int existing_ = 0;
};

// A Create tool's sequence: a slot, the object in it, and the count put back
// when the object cannot be made.
int MakeLikeACreateTool() {
    const int slot = GetObjectIndex();
    if (slot < 0) return 0;
    if (!CreateObject(&shell.Si.ObjectList[slot], POLYGON_OBJECT, 3, 0, OP_CREATE)) {
        --shell.Si.TotalActiveObjects;
        return 0;
    }
    return 1;
}

TEST_F(OutOfMemory, CreateFailsInTheListTheRecordOrEitherArray) {
    // The list cannot grow.
    FailNth(1, MakeLikeACreateTool);
    EXPECT_EQ(shell.Si.TotalObjects, 1) << "list unchanged";
    ExpectDrawingIntact(1);
    // The list grew, then the record, the screen points or the 3-D points fail
    // (from the second round on, the empty slot is taken without growing).
    for (uint64_t n : {2, 1, 2, 3}) {
        FailNth(n, MakeLikeACreateTool);
        EXPECT_EQ(shell.Si.TotalObjects, 2);
        EXPECT_EQ(Slot(1), nullptr) << "the slot stays empty";
        ExpectDrawingIntact(1);
    }
    HeapFailNth(4);
    EXPECT_EQ(MakeLikeACreateTool(), 1);
    HeapFailNth(0);
    EXPECT_EQ(shell.Si.TotalObjects, 2);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 2);
}

TEST_F(OutOfMemory, TransformsLeaveTheObjectAsItWas) {
    OBJECT_TYPE* before = Slot(existing_);
    const std::function<int()> ops[] = {
        [&] { return TranslateObject(&Slot(existing_), 5, 5, 0); },
        [&] { return ScaleObject(&Slot(existing_), 2, 2, 1); },
        [&] { return RotateObject(&Slot(existing_), OP_ROTATE_Z, 150, 100, 0, 30); },
    };
    for (const auto& op : ops) {
        for (uint64_t n = 1; n <= 3; ++n) {
            FailNth(n, op);
            EXPECT_EQ(Slot(existing_), before);
            EXPECT_EQ(ChainLength(before), 1);
            EXPECT_EQ(before->Operation, OP_CREATE);
            ExpectDrawingIntact(1);
        }
    }
    // With a previous version of the same count nothing is allocated at all.
    ASSERT_EQ(TranslateObject(&Slot(existing_), 0, 1, 0), 1);
    ASSERT_EQ(TranslateObject(&Slot(existing_), 0, -1, 0), 1);
    HeapFailNth(1);
    EXPECT_EQ(ScaleObject(&Slot(existing_), 1, 1, 1), 1);
    HeapFailNth(0);
}

TEST_F(OutOfMemory, FailedCopyLeavesItsSlotEmpty) {
    // An empty slot to copy into, as a failed command leaves one.
    ASSERT_EQ(GetObjectIndex(), 1);
    --shell.Si.TotalActiveObjects;
    // Requests: the copy's record and arrays, then the moved version's.
    for (uint64_t n = 1; n <= 6; ++n) {
        FailNth(n, [&] {
            const int slot = GetObjectIndex();
            if (CopyObject(Slot(existing_), &Slot(slot), 10, 10, 0)) return 1;
            EXPECT_EQ(Slot(slot), nullptr);
            --shell.Si.TotalActiveObjects;
            return 0;
        });
        ExpectDrawingIntact(1);
        EXPECT_EQ(Slot(existing_)->Undo, nullptr) << "the source is untouched";
    }
    const int slot = GetObjectIndex();
    HeapFailNth(7);
    EXPECT_EQ(CopyObject(Slot(existing_), &Slot(slot), 10, 10, 0), 1);
    HeapFailNth(0);
    EXPECT_EQ(Slot(slot)->Undo, nullptr);
    EXPECT_EQ(shell.Si.TotalActiveObjects, ShownObjects());
}

TEST_F(OutOfMemory, SpinWithoutHistoryKeepsTheProfile) {
    OBJECT_TYPE* profile = Slot(existing_);
    for (uint64_t n = 1; n <= 3; ++n) {
        FailNth(n, [&] { return Spin3dObject(&Slot(existing_), 30, {50, 50}, {50, 400}); });
        EXPECT_EQ(Slot(existing_), profile);
        EXPECT_EQ(profile->Ident, LINE_OBJECT);
        ExpectDrawingIntact(1);
    }
}

TEST_F(OutOfMemory, SpinThatNeedsNewArraysLosesOnlyTheOldHistory) {
    ASSERT_EQ(TranslateObject(&Slot(existing_), 0, 0, 0), 1);
    OBJECT_TYPE* current = Slot(existing_);
    // The recycled record's arrays are released first, to make room for the
    // bigger ones; when those cannot be had the old history is gone.
    FailNth(1, [&] { return Spin3dObject(&Slot(existing_), 30, {50, 50}, {50, 400}); });
    EXPECT_EQ(Slot(existing_), current);
    EXPECT_EQ(current->Undo, nullptr);
    ExpectDrawingIntact(1);
    ASSERT_EQ(Spin3dObject(&Slot(existing_), 30, {50, 50}, {50, 400}), 1);
    EXPECT_EQ(Slot(existing_)->Undo, current);
}

TEST_F(OutOfMemory, GetObjectIndexWithoutRoomReportsAndChangesNothing) {
    HeapSetLimit(HeapGetStats().live_bytes);
    session_.Queue(kDismissBox);
    EXPECT_EQ(GetObjectIndex(), -1);
    HeapSetLimit(0);
    EXPECT_EQ(session_.PendingActions(), 0u);
    EXPECT_EQ(shell.Si.TotalObjects, 1);
    ExpectDrawingIntact(1);
}

}  // namespace
