// SPDX-License-Identifier: GPL-2.0-or-later
// The Erase menu: reversible erasing, erasing for good, and erasing picked
// objects, with the counts the rest of the program relies on.
#include "commands/erase.h"

#include "commands/objects.h"
#include "files/menu_session.h"
#include "shell/drawing.h"

namespace {

// These are scripted answers: the confirm button of the Erase ALL box and that of the Cleanup box,
// whose label is padded differently.
constexpr const char* kYes = "choose [ YES! ]\n";
constexpr const char* kCleanYes = "choose [  YES!  ]\n";
constexpr const char* kOutside = "click 600 400\n";

// Every test starts with two active objects: a line moved once, so that it has history, and a
// closed polygon.
class EraseMenu : public MenuSession {
  protected:
    void SetUp() override {
        Start();
        first = MakeLine(100, 100, 200, 200);
        ASSERT_EQ(TranslateObject(&shell.Si.ObjectList[first], 10.0f, 0.0f, 0.0f),
                  1);  // has history
        second = MakeObject(POLYGON_OBJECT, {{300, 100}, {400, 100}, {400, 150}, {300, 100}});
    }

    int Handle(const std::string& script) {
        // A result of -99 shows that EraseHandler never returned a value.
        int result = -99;
        Run(script, [&] { result = EraseHandler(&shell.Si); });
        return result;
    }

    int first = -1;
    int second = -1;
};

TEST_F(EraseMenu, EraseAllKeepsObjectsAndHistoryForUnerase) {
    OBJECT_TYPE* history = shell.Si.ObjectList[first]->Undo;
    ASSERT_NE(history, nullptr);
    // A confirmed Erase ALL returns 0 and marks both objects erased in place. It keeps the count
    // of stored objects and the history needed for unerasing.
    EXPECT_EQ(Handle(std::string("choose Erase ALL\n") + kYes), 0);

    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
    EXPECT_EQ(shell.Si.TotalObjects, 2);
    EXPECT_EQ(shell.Si.ObjectList[first]->Operation, OP_ERASED);
    EXPECT_EQ(shell.Si.ObjectList[second]->Operation, OP_ERASED);
    EXPECT_EQ(shell.Si.ObjectList[first]->Undo, history);
    EXPECT_EQ(session->CountColor(4, 18, 635, 451, shell.Si.ObjectColor), 0);  // wiped

    // Two scripted clicks drive objectsUnerase. Afterwards both objects are active again, and the
    // first still has its history.
    Run("click 150 150\nclick 150 150\n", [] { objectsUnerase(&shell.Si); });
    EXPECT_EQ(shell.Si.TotalActiveObjects, 2);
    EXPECT_EQ(shell.Si.ObjectList[first]->Undo, history);
    EXPECT_NE(shell.Si.ObjectList[second]->Operation, OP_ERASED);
}

TEST_F(EraseMenu, QuestionsAreAskedInTheWarningColours) {
    // Reads the prompt colour of each scheme, so the test does not depend on the actual values.
    SetErrorColors();
    const int warning_prompt = toolkit.promptColor;
    SetStdMenuColors();
    const int standard_prompt = toolkit.promptColor;
    ASSERT_NE(warning_prompt, standard_prompt);
    Handle("choose Erase ALL\nchoose [CANCEL]\n");
    Handle("choose Erase ALL & Cleanup\nchoose [ CANCEL ]\n");
    EXPECT_EQ(LastDrawnColour("\xB3 Erase \xB3"), warning_prompt);
    EXPECT_EQ(LastDrawnColour("\xB3** Erase ** \xB3"), warning_prompt);
    EXPECT_EQ(toolkit.promptColor, standard_prompt) << "standard colours again after the answer";
}

struct UntouchedCase {
    const char* name;
    const char* script;
};

class EraseRefused : public EraseMenu, public testing::WithParamInterface<UntouchedCase> {};

// Each way out without confirming, listed below, must leave both objects active, unerased and with
// their history.
TEST_P(EraseRefused, LeavesTheDrawingAndCountsUntouched) {
    Handle(GetParam().script);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 2);
    EXPECT_EQ(shell.Si.TotalObjects, 2);
    EXPECT_NE(shell.Si.ObjectList[first]->Operation, OP_ERASED);
    EXPECT_NE(shell.Si.ObjectList[second]->Operation, OP_ERASED);
    EXPECT_NE(shell.Si.ObjectList[first]->Undo, nullptr);
}

// A question is cancelled either by a button, whose bracket spacing differs between the two boxes,
// or by clicking outside. Leaving with Done, leaving by clicking outside, and leaving after Help
// are also covered.
INSTANTIATE_TEST_SUITE_P(
    Answers, EraseRefused,
    testing::Values(
        UntouchedCase{"AllCancel", "choose Erase ALL\nchoose [CANCEL]\n"},
        UntouchedCase{"AllClickOutside", "choose Erase ALL\nclick 600 400\n"},
        UntouchedCase{"CleanupCancel", "choose Erase ALL & Cleanup\nchoose [ CANCEL ]\n"},
        UntouchedCase{"CleanupClickOutside", "choose Erase ALL & Cleanup\nclick 600 400\n"},
        UntouchedCase{"Done", "choose Done\n"}, UntouchedCase{"Dismissed", "click 600 400\n"},
        UntouchedCase{"HelpThenDone", "choose Help\nchoose [ OK ]\nchoose Done\n"}),
    [](const testing::TestParamInfo<UntouchedCase>& info) { return info.param.name; });

// Cleanup is offered even when every object is already erased. It returns 1, frees all the
// objects, and leaves the unerase queue empty.
TEST_F(EraseMenu, CleanupIsOfferedWhenEveryObjectIsErasedAndLeavesNothingToUnerase) {
    Handle(std::string("choose Erase ALL\n") + kYes);
    ASSERT_EQ(shell.Si.TotalActiveObjects, 0);
    EXPECT_EQ(Handle(std::string("choose Erase ALL & Cleanup\n") + kCleanYes), 1);
    EXPECT_EQ(shell.Si.TotalObjects, 0);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
    EXPECT_EQ(session->LastStatus(), "All Objects erased and memory freed");
    EXPECT_EQ(session->LastStatusColor(), shell.Si.ErrorColor);
    Run("", [] { objectsUnerase(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), "No objects in erase queue");
}

struct NothingCase {
    const char* name;
    const char* entry;
    bool all_erased;  // else the list is empty
    const char* message;
};

class EraseWithNothing : public EraseMenu, public testing::WithParamInterface<NothingCase> {};

// Each entry, when there is nothing to act on, reports in the error colour with one error sound.
TEST_P(EraseWithNothing, SaysSoAndClosesTheMenu) {
    const NothingCase& c = GetParam();
    if (c.all_erased) {
        Handle(std::string("choose Erase ALL\n") + kYes);
    } else {
        DestroyAllObjects();
    }
    const int sounds = ErrorSounds();
    Handle(std::string("choose ") + c.entry + "\n");
    EXPECT_EQ(session->LastStatus(), c.message);
    EXPECT_EQ(session->LastStatusColor(), shell.Si.ErrorColor);
    EXPECT_EQ(ErrorSounds(), sounds + 1);
}

// Cleanup still runs when all objects are erased, as the earlier test shows; only an empty list
// makes it report.
INSTANTIATE_TEST_SUITE_P(
    Entries, EraseWithNothing,
    testing::Values(NothingCase{"AllWhenAllErased", "Erase ALL", true, "NO OBJECTS FOUND to erase"},
                    NothingCase{"ObjectsWhenAllErased", "Erase Objects", true,
                                "NO OBJECTS FOUND to erase"},
                    NothingCase{"CleanupWhenEmpty", "Erase ALL & Cleanup", false,
                                "NO OBJECTS FOUND to erase/cleanup"}),
    [](const testing::TestParamInfo<NothingCase>& info) { return info.param.name; });

TEST_F(EraseMenu, EraseObjectsOneByOneUntilNoneIsLeft) {
    // Each pick waits for a second click. A right click keeps the picked object and the loop goes
    // on; a left click erases it. The loop ends when no active object is left to pick.
    Handle(
        "choose Erase Objects\n"
        "click 150 150\nclick right\n"    // picked, then kept
        "click 150 150\nclick 150 150\n"  // picked, then deleted
        "click 350 120\nclick 350 120\n");
    EXPECT_EQ(shell.Si.TotalActiveObjects, 0);
    EXPECT_EQ(shell.Si.TotalObjects, 2);
    EXPECT_EQ(shell.Si.ObjectList[first]->Operation, OP_ERASED);
    EXPECT_NE(shell.Si.ObjectList[first]->Undo, nullptr);
    EXPECT_TRUE(Showed("LEFT-Delete, RIGHT-Abort"));
    // The final note appears in colour 15, not in the error colour.
    EXPECT_EQ(session->LastStatus(), "NO OBJECTS to select");
    EXPECT_EQ(session->LastStatusColor(), 15);
    EXPECT_EQ(session->CountColor(4, 18, 635, 451, shell.Si.ObjectColor), 0);  // empty work area
}

TEST_F(EraseMenu, EraseObjectsEndsWhenAPickIsCancelled) {
    // A right click where the next pick is expected ends the loop. The polygon stays erased, the
    // line stays untouched and is redrawn, and (350, 100) on the polygon's top edge is black.
    Handle("choose Erase Objects\nclick 350 120\nclick 350 120\nclick right\n");
    EXPECT_EQ(shell.Si.TotalActiveObjects, 1);
    EXPECT_EQ(shell.Si.ObjectList[second]->Operation, OP_ERASED);
    EXPECT_NE(shell.Si.ObjectList[first]->Operation, OP_ERASED);
    EXPECT_GT(session->CountColor(4, 18, 635, 451, shell.Si.ObjectColor), 0);  // redrawn
    EXPECT_EQ(session->Pixel(350, 100), 0);
}

}  // namespace
