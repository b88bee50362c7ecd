// SPDX-License-Identifier: GPL-2.0-or-later
// Undo, Unerase, Cleanup and Animate: the versions kept of each object.
#include "objects/objects_fixture.h"
#include "shell/drawing.h"

namespace {

using UndoTest = ObjectsTest;
using UneraseTest = ObjectsTest;
using CleanupTest = ObjectsTest;
using AnimateTest = ObjectsTest;

TEST_F(UndoTest, UndoSwapsTheVersionsAndUndoAgainSwapsThemBack) {
    int line = MakeLine(100, 100, 140, 140);
    OBJECT_TYPE* original = Slot(line);
    GiveHistory(line, 100.0f, 0.0f);
    OBJECT_TYPE* moved = Slot(line);

    Run(ClickOn(line) + "click right\n", [] { objectsUndo(&shell.Si); });
    EXPECT_EQ(Slot(line), original);
    EXPECT_EQ(original->Undo, moved);
    EXPECT_EQ(moved->Undo, nullptr);
    EXPECT_EQ(Pixel(100, 100), shell.Si.ObjectColor);
    EXPECT_EQ(Pixel(200, 100), 0);

    // Both picks in one command, each on the version shown: undo of the
    // undo, then undo again.
    const std::string on_original = "click 120 120\n", on_moved = "click 220 120\n";
    // After the first swap the slot holds the original, centred on (120, 120); picking it swaps in
    // the moved version, centred on (220, 120), and picking that swaps back, so the slot ends on
    // the original again.
    Run(on_original + on_moved + "click right\n", [] { objectsUndo(&shell.Si); });
    EXPECT_EQ(Slot(line), original);
    // One more pick on the original leaves the moved version in the slot with the original as its
    // Undo, as before any Undo ran.
    Run(on_original + "click right\n", [] { objectsUndo(&shell.Si); });
    EXPECT_EQ(Slot(line), moved);
    EXPECT_EQ(moved->Undo, original);
    ExpectPoint(Slot(line)->vPts[0], 200.0f, 100.0f, 0.0f, "the moved version is back");
    // No frame left behind after either swap.
    EXPECT_EQ(Pixel(original->sMin.x - 1, original->sMin.y - 1), 0);
    EXPECT_EQ(Pixel(moved->sMin.x - 1, moved->sMin.y - 1), 0);
}

TEST_F(UndoTest, AnObjectWithoutHistoryIsReportedAndStaysShown) {
    int line = MakeLine(100, 100, 140, 140);
    OBJECT_TYPE* before = Slot(line);
    // A line made directly has no previous version, so Undo refuses in the error colour and leaves
    // the record in place and drawn.
    Run(ClickOn(line) + "click right\n", [] { objectsUndo(&shell.Si); });
    EXPECT_TRUE(ShowedIn("Cannot UNDO this object", shell.Si.ErrorColor));
    EXPECT_EQ(Slot(line), before);
    EXPECT_EQ(Pixel(100, 100), shell.Si.ObjectColor);
    EXPECT_EQ(Pixel(before->sMin.x - 1, before->sMin.y - 1), 0) << "frame removed";
}

// Three objects, the first and the last erased.
class UneraseQueue : public ObjectsTest {
  protected:
    int first = 0, middle = 0, last = 0;
    // Only the last line gets a previous version before both outer lines are erased, so the queue
    // holds one object with history and one without, and only the middle line counts as shown.
    void SetUp() override {
        ObjectsTest::SetUp();
        first = MakeLine(100, 100, 140, 140);
        middle = MakeLine(200, 100, 240, 140);
        last = MakeLine(300, 100, 340, 140);
        GiveHistory(last);
        Erase(first);
        Erase(last);
    }
};

TEST_F(UneraseQueue, OffersErasedObjectsInSlotOrderAndKeepsOnlyThoseTakenBack) {
    // The left click answers the first offer, the first line, and takes it back; the right click
    // skips the last line; both clicks land away from all three lines.
    Run("click 400 300\nclick right 400 300\n", [] { objectsUnerase(&shell.Si); });
    EXPECT_EQ(Slot(first)->Operation, OP_CREATE);
    EXPECT_EQ(Slot(last)->Operation, OP_ERASED);
    EXPECT_NE(Slot(last)->Undo, nullptr) << "history untouched";
    EXPECT_EQ(shell.Si.TotalActiveObjects, 2);
    EXPECT_EQ(Pixel(100, 100), shell.Si.ObjectColor);
    // (305, 105) is the skipped line's moved first end: drawn while it is offered, then wiped.
    EXPECT_EQ(Pixel(305, 105), 0) << "the skipped object is wiped again";
    EXPECT_EQ(Pixel(99, 99), 0) << "no frame left";
}

TEST_F(UneraseQueue, SkippingEveryObjectLeavesTheDrawingAsItWas) {
    // Two right clicks skip both offers, so the count and the screen stay as SetUp left them.
    Run("click right 400 300\nclick right 400 300\n", [] { objectsUnerase(&shell.Si); });
    EXPECT_EQ(Slot(first)->Operation, OP_ERASED);
    EXPECT_EQ(Slot(last)->Operation, OP_ERASED);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 1);
    EXPECT_EQ(Pixel(100, 100), 0);
}

TEST_F(UneraseTest, NothingErasedIsReported) {
    MakeLine(100, 100, 140, 140);
    // With an empty script the command must report the empty queue and end without waiting for
    // input.
    Run("", [] { objectsUnerase(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), "No objects in erase queue");
}

// Three objects with a previous version (one of them erased) and one without.
class CleanupDrawing : public ObjectsTest {
  protected:
    int a = 0, b = 0, erased = 0, plain = 0;
    // a, b and erased each get a previous version from GiveHistory, plain gets none, and erased is
    // then erased, leaving three shown objects.
    void SetUp() override {
        ObjectsTest::SetUp();
        a = MakeLine(100, 100, 140, 140);
        b = MakeLine(200, 100, 240, 140);
        erased = MakeLine(300, 100, 340, 140);
        plain = MakeLine(400, 100, 440, 140);
        GiveHistory(a);
        GiveHistory(b);
        GiveHistory(erased);
        Erase(erased);
    }
};

TEST_F(CleanupDrawing, UndoFreesEveryPreviousVersionThenFindsNothing) {
    size_t live_before = HeapGetStats().live_blocks;
    // Three objects had a previous version, so three are freed; each freed version took three heap
    // blocks, hence nine fewer live blocks.
    Run("choose UNDO\n", [] { objectsCleanup(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), "3 Objects Freed");
    EXPECT_TRUE(Showed("Cleanup UNDO storage"));
    // Every Undo is now null, including the erased object's, while the erased object itself stays
    // in its slot.
    for (int i : {a, b, erased, plain}) EXPECT_EQ(Slot(i)->Undo, nullptr) << "slot " << i;
    EXPECT_EQ(Slot(erased)->Operation, OP_ERASED) << "the erased object stays";
    EXPECT_EQ(HeapGetStats().live_blocks, live_before - 3 * 3) << "records and point arrays";

    Run("choose UNDO\n", [] { objectsCleanup(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), "No Objects to clean up");
}

TEST_F(CleanupDrawing, EraseEmptiesTheErasedSlotsAndKeepsTheCounts) {
    // Only the erased object's slot is emptied; the counts still include it, so TotalObjects stays
    // 4 against 3 shown, and the other histories remain.
    Run("choose ERASE\n", [] { objectsCleanup(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), "1 Objects Freed");
    EXPECT_TRUE(Showed("Cleanup DELETE storage"));
    EXPECT_EQ(Slot(erased), nullptr);
    EXPECT_NE(Slot(a)->Undo, nullptr);
    EXPECT_EQ(shell.Si.TotalObjects, 4);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 3);
}

TEST_F(CleanupDrawing, UndoAndEraseCountsAnErasedObjectWithHistoryTwice) {
    // The three previous versions and the erased object itself make 4; the erased object is
    // counted once for its history and once for its slot.
    Run("choose UNDO & ERASE\n", [] { objectsCleanup(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), "4 Objects Freed");
    EXPECT_EQ(Slot(erased), nullptr);
    EXPECT_EQ(Slot(a)->Undo, nullptr);
}

TEST_F(CleanupDrawing, CancelSaysNothingAndADismissalReportsNothingCleanedUp) {
    // CANCEL ends the command quietly, while a right click away from the pop-up reports that
    // nothing was cleaned up; neither frees anything.
    Run("choose CANCEL\n", [] { objectsCleanup(&shell.Si); });
    EXPECT_FALSE(Showed("No Objects to clean up"));
    Run("click right 600 400\n", [] { objectsCleanup(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), "No Objects to clean up");
    EXPECT_NE(Slot(a)->Undo, nullptr);
    EXPECT_NE(Slot(erased), nullptr);
}

TEST_F(AnimateTest, WithoutHistoryOnShownObjectsThereIsNothingToAnimate) {
    // The only previous version belongs to an erased object and the shown line has none, so
    // Animate refuses.
    MakeLine(100, 100, 140, 140);
    int erased = MakeLine(200, 100, 240, 140);
    GiveHistory(erased);
    Erase(erased);
    Run("", [] { objectsAnimate(&shell.Si); });
    EXPECT_TRUE(ShowedIn("No UNDO history found, can't animate", shell.Si.ErrorColor));
}

TEST_F(AnimateTest, AClickStopsItWithinThePhaseThatIsRunning) {
    // 200 slots: a phase polls the buttons twice a slot, so the click arrives
    // early in a phase, and an animation that went on to the end of the phase
    // would wait far longer than the script allows (it would run out). Waits
    // before the click put it into the backward or the forward phase.
    struct PhaseCase {
        const char* phase;
        int waits;
    };
    const PhaseCase cases[] = {{"backward", 0}, {"forward", 9}};
    for (const PhaseCase& c : cases) {
        // The first line takes slot 0 and the last takes slot 199; the points fill slots 1 to 198
        // and are then destroyed, so the two lines sit 200 slots apart with empty slots between
        // them.
        int first = MakeLine(100, 100, 140, 140);
        for (int i = 1; i < 199; ++i) MakeObject(POINT_OBJECT, {{500, 400}});
        int last = MakeLine(300, 100, 340, 140);
        for (int i = 1; i < 199; ++i) {
            DestroyObject(&shell.Si.ObjectList[i]);
            --shell.Si.TotalActiveObjects;
        }
        OBJECT_TYPE* first_before = Slot(first);
        // Both lines move 100 pixels down, so each has an earlier version to animate towards;
        // first_now is the version shown.
        GiveHistory(first, 0.0f, 100.0f);
        GiveHistory(last, 0.0f, 100.0f);
        OBJECT_TYPE* first_now = Slot(first);

        std::string script;
        // Each wait before the click makes it arrive later; nine waits put it into the forward
        // phase.
        for (int i = 0; i < c.waits; ++i) script += "wait 1\n";
        uint64_t start = session->NowMs();
        Run(script + "click\n", [] { objectsAnimate(&shell.Si); });
        EXPECT_TRUE(Showed("Click button to stop animation")) << c.phase;
        // Phases (each followed by 50 ms) ran: one for the click in the backward
        // phase, two for the forward one.
        uint64_t elapsed = session->NowMs() - start - c.waits;
        // The waits are taken off the elapsed time, and dividing by 50 counts the phases that ran,
        // each followed by its 50 ms pause.
        EXPECT_EQ((elapsed - 10) / 50, c.waits == 0 ? 1u : 2u) << c.phase;

        // Nothing changed but the screen, which shows the current versions.
        EXPECT_EQ(Slot(first), first_now) << c.phase;
        EXPECT_EQ(first_now->Undo, first_before) << c.phase;
        // Both lines are shown at their moved places at y 200, and their earlier places at y 100
        // are black.
        EXPECT_EQ(Pixel(100, 200), shell.Si.ObjectColor) << c.phase;
        EXPECT_EQ(Pixel(100, 100), 0) << c.phase;
        EXPECT_EQ(Pixel(300, 200), shell.Si.ObjectColor) << c.phase;
        EXPECT_EQ(Pixel(300, 100), 0) << c.phase;
        // Every case starts from an empty list so the slot numbers repeat.
        DestroyAllObjects();
    }
}

}  // namespace
