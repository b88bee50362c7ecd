// SPDX-License-Identifier: GPL-2.0-or-later
// Out of memory while a command makes the new version: the engine shows its
// box, the object stays as it was, and the command carries on.
#include "objects/objects_fixture.h"
#include "shell/drawing.h"

namespace {

using MemoryTest = ObjectsTest;

// This is the answer the out-of-memory box is given in every case.
constexpr const char* kNoMemoryOk = "choose OK, Will Try Again Later\n";

// Each case sets the heap limit to the bytes already live, so no new version can be allocated; the
// command shows the box, the script answers it, the command goes on, and the line stays as it was
// created.
TEST_F(MemoryTest, EveryCommandKeepsTheObjectAndGoesOnWhenNoVersionCanBeMade) {
    struct CommandCase {
        const char* what;
        std::string script;  // after the pick
        void (*command)(SYSINFO_TYPE*);
        // Scale needs its mode chosen before the pick; the other commands start at the pick.
        std::string before_pick = "";
    };
    const CommandCase cases[] = {
        {"move", std::string("click 300 300\n") + kNoMemoryOk + "click right\n", objectsMove},
        {"scale", std::string("click\n") + kNoMemoryOk + "click right\n", objectsScale,
         "choose Uniform\n"},
        {"rotate", std::string("choose Z Axis\nclick\ntype 45\nkey Enter\n") + kNoMemoryOk,
         objectsRotate},
        {"spin", std::string("click 300 100\nclick 300 400\nchoose │90  │ 4  │\n") + kNoMemoryOk,
         objects3D},
    };
    for (const CommandCase& c : cases) {
        int line = MakeLine(200, 200, 240, 220);
        OBJECT_TYPE* before = Slot(line);
        HeapSetLimit(HeapGetStats().live_bytes);
        Run(c.before_pick + ClickOn(line) + c.script, [&] { c.command(&shell.Si); });
        // The limit is lifted right after the run, as TearDown also does, so the checks and the
        // next case can allocate.
        HeapSetLimit(0);
        EXPECT_EQ(Slot(line), before) << c.what;
        EXPECT_EQ(before->Undo, nullptr) << c.what;
        EXPECT_EQ(before->Operation, OP_CREATE) << c.what;
        ExpectPoint(before->vPts[1], 240.0f, 220.0f, 0.0f, c.what);
        EXPECT_EQ(shell.Si.TotalActiveObjects, 1) << c.what;
        DestroyAllObjects();
    }
}

// A first spin with 90 and 4 turns the line into 8 points, 2 per side. A second spin at the heap
// limit fails, and the spun record is put back whole and shown again.
TEST_F(MemoryTest, ASpunObjectThatCannotBeSpunAgainIsGivenBackWhole) {
    int line = MakeLine(320, 200, 360, 200);
    Run(ClickOn(line) + "click 300 100\nclick 300 400\nchoose │90  │ 4  │\n",
        [] { objects3D(&shell.Si); });
    OBJECT_TYPE* spun = Slot(line);
    ASSERT_EQ(spun->NumPts, 8);

    HeapSetLimit(HeapGetStats().live_bytes);
    Run(ClickOn(line) + "click 300 100\nclick 300 400\nchoose │30  │ 12 │\n" + kNoMemoryOk,
        [] { objects3D(&shell.Si); });
    HeapSetLimit(0);
    EXPECT_EQ(Slot(line), spun);
    EXPECT_EQ(spun->Ident, SPIN3D_OBJECT);
    EXPECT_EQ(spun->NumPts, 8);
    EXPECT_EQ(spun->PtsPerSide, 2);
    // Ring 2 lies left of the axis and is shown again.
    EXPECT_EQ(Pixel(spun->sPts[4].x, spun->sPts[4].y), shell.Si.ObjectColor);
}

}  // namespace
