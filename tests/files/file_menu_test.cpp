// SPDX-License-Identifier: GPL-2.0-or-later
// The File menu: the picker's pages, names typed or picked, saving and loading
// with their questions and messages.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "files/file.h"
#include "files/files.h"
#include "files/menu_session.h"
#include "shell/drawing.h"

namespace {

// Pixels that differ between two screens in rows top to bottom.
int CountDiffering(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int top,
                   int bottom) {
    // The buffer holds getmaxy()+1 rows, so its size divided by that is the bytes per row. For
    // example, a 307200-byte buffer with getmaxy() of 479 gives a width of 640.
    const size_t width = a.size() / static_cast<size_t>(getmaxy() + 1);
    int count = 0;
    // Runs from the first byte of row top through the last byte of row bottom, so both rows are
    // counted. The second buffer must be at least as large as the first.
    for (size_t i = static_cast<size_t>(top) * width; i < (bottom + 1) * width; ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

std::string FileName(int i) {
    char name[24];
    // Zero-padded, so 5 gives "F05.CAD" and 12 gives "F12.CAD". The page tests build each row's
    // expected text with this same call.
    std::snprintf(name, sizeof name, "F%02d.CAD", i);
    return name;
}

class FileMenu : public MenuSession {
  protected:
    void SetUp() override { Start(); }

    void MakeFiles(int count) {
        // Each file holds a single "x". Only the names matter to the picker.
        for (int i = 0; i < count; ++i) dir.Write(FileName(i), "x");
    }

    char* Pick(const std::string& script) {
        // Stays nullptr unless GetFilename hands back a name, which is what the cancel tests check
        // for.
        char* result = nullptr;
        Run(script, [&] { result = GetFilename("*.CAD", "Load Filename ?", &shell.Si); });
        return result;
    }
};

// ---- The picker ---------------------------------------------------------------

struct PageCase {
    const char* name;
    int files;
    const char* script;  // the page buttons pressed before looking
    // Both are inclusive indices for FileName. Rows beyond last must be blank and not selectable.
    int first, last;     // names shown
    bool prev, next;     // which page buttons can be chosen
};

class PickerPages : public FileMenu, public testing::WithParamInterface<PageCase> {};

TEST_P(PickerPages, ShowTenNamesAndTheButtonsThatLeadSomewhere) {
    const PageCase& c = GetParam();
    MakeFiles(c.files);
    // A click at (20, 100) dismisses the picker, so GetFilename returns nullptr. The rows checked
    // below are from the last popup drawn.
    Run(std::string(c.script) + "click 20 100\n",  // then dismissed
        [] { EXPECT_EQ(GetFilename("*.CAD", "Load Filename ?", &shell.Si), nullptr); });

    // The popup is found by its new-name row. It has 16 rows: title at 0, prev button at 2, ten
    // name rows at 3 to 12, next button at 13, and row 15 selectable.
    const std::vector<ShownRow> rows = PopupRows(" [enter new name] ");
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0].text, "Load Filename ?");
    EXPECT_FALSE(rows[0].selectable);
    EXPECT_EQ(rows[2].text, "   [prev  page]");
    EXPECT_EQ(rows[2].selectable, c.prev);
    for (int row = 3; row <= 12; ++row) {
        // On the second page first is 10, so row 3 shows F10.CAD and row 12 shows F19.CAD.
        const int index = c.first + row - 3;
        SCOPED_TRACE(row);
        // On the last page of 25 files (first 20, last 24), rows 8 to 12 would be indices 25 to
        // 29. They must show a single blank and refuse selection.
        if (index <= c.last) {
            EXPECT_EQ(rows[row].text, FileName(index));
            EXPECT_TRUE(rows[row].selectable);
        } else {
            EXPECT_EQ(rows[row].text, " ");
            EXPECT_FALSE(rows[row].selectable);
        }
    }
    EXPECT_EQ(rows[13].text, "   [next  page]");
    EXPECT_EQ(rows[13].selectable, c.next);
    // Row 15 can be chosen on every page, whatever the prev and next buttons allow.
    EXPECT_TRUE(rows[15].selectable);
}

// 25 files fill pages of 10, 10 and 5. Prev from the last page returns to names 10 to 19. With
// exactly 20 files, the second page offers no next. Ten files, or one file, fit a single page with
// neither button live.
INSTANTIATE_TEST_SUITE_P(
    Listings, PickerPages,
    testing::Values(PageCase{"TwentyFiveFirstPage", 25, "", 0, 9, false, true},
                    PageCase{"TwentyFiveSecondPage", 25, "choose [next  page]\n", 10, 19, true,
                             true},
                    PageCase{"TwentyFiveLastPage", 25, "choose [next  page]\nchoose [next  page]\n",
                             20, 24, true, false},
                    PageCase{"TwentyFiveBackFromLast", 25,
                             "choose [next  page]\nchoose [next  page]\nchoose [prev  page]\n", 10,
                             19, true, true},
                    PageCase{"TwentySecondPage", 20, "choose [next  page]\n", 10, 19, true, false},
                    PageCase{"TenOnePage", 10, "", 0, 9, false, false},
                    PageCase{"OneFile", 1, "", 0, 0, false, false}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

TEST_F(FileMenu, PickedNameIsTheResult) {
    MakeFiles(25);
    // F12.CAD sits on the second page, so the script turns one page before choosing it.
    char* name = Pick("choose [next  page]\nchoose F12.CAD\n");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "F12.CAD");
}

TEST_F(FileMenu, LongNamesArePickedWhole) {
    dir.Write("a drawing with a long name.cad", "x");
    // A name far longer than eight plus three characters, with spaces, comes back unshortened and
    // in its own case.
    char* name = Pick("choose a drawing with a long name.cad\n");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "a drawing with a long name.cad");
}

TEST_F(FileMenu, WithoutFilesTheNameIsTypedAtOnce) {
    // With no matching files there is no list to choose from. The typed text is taken as the name
    // once Enter is pressed.
    char* name = Pick("type pic\nkey Enter\n");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "pic");
    EXPECT_FALSE(OnScreen(" [enter new name] "));
    ASSERT_FALSE(Statuses().empty());
    // rfind with position 0 only matches at the start, so this checks that the first status begins
    // with the new-filename prompt.
    EXPECT_EQ(Statuses().front().rfind("New filename: ", 0), 0u);
}

TEST_F(FileMenu, NewNameRowAsksForAName) {
    MakeFiles(3);
    // The new-name row leads to the same typed prompt as the no-files case.
    char* name = Pick("choose [enter new name]\ntype other\nkey Enter\n");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "other");
}

struct CancelCase {
    const char* name;
    int files;
    const char* script;
};

class PickerCancel : public FileMenu, public testing::WithParamInterface<CancelCase> {};

TEST_P(PickerCancel, GivesNoNameAndSaysSo) {
    MakeFiles(GetParam().files);
    EXPECT_EQ(Pick(GetParam().script), nullptr);
    // A cancel is reported in the menu colour, not the error colour used by the load and save
    // failures below.
    EXPECT_EQ(session->LastStatus(), "Cancel filename input");
    EXPECT_EQ(session->LastStatusColor(), shell.Si.MenuColor);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PickerCancel,
    testing::Values(CancelCase{"EmptyNameWithoutFiles", 0, "key Enter\n"},
                    CancelCase{"EmptyNewName", 4, "choose [enter new name]\nkey Enter\n"},
                    CancelCase{"ClickOutside", 4, "click 20 100\n"}),
    [](const testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

TEST_F(FileMenu, ListingIsReleasedAfterThePicker) {
    MakeFiles(12);
    // The count is taken before the picker, so any listing it leaves allocated would show up
    // below.
    const size_t before = HeapGetStats().live_blocks;
    Pick("choose F03.CAD\n");
    int count = -1;
    // A fresh listing after the picker still finds all 12 files.
    DirectoryList("*.CAD", &count);
    EXPECT_EQ(count, 12);
    FreeDirectoryList();
    // One extra live block is allowed for the reference array that FreeDirectoryList keeps.
    EXPECT_LE(HeapGetStats().live_blocks, before + 1);  // the reference array stays
}

TEST_F(FileMenu, ListingStopsAtTheFirstFailedAllocation) {
    MakeFiles(5);
    int count = -1;
    // The first listing grows the reference array to five slots, so the next listing should only
    // allocate name blocks.
    char** names = DirectoryList("*.CAD", &count);  // grows the reference array to 5
    ASSERT_EQ(count, 5);
    // HeapFailNth(3) fails the third allocation. The listing stops there with the two names
    // already made, and HeapFailNth(0) below turns the failures off again.
    HeapFailNth(3);  // the third name block
    names = DirectoryList("*.CAD", &count);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(names[1], "F01.CAD");
    HeapFailNth(0);
    FreeDirectoryList();
}

// ---- Saving -------------------------------------------------------------------

struct SaveNameCase {
    const char* typed;
    const char* file;  // where it lands
};

class SaveNames : public FileMenu, public testing::WithParamInterface<SaveNameCase> {};

TEST_P(SaveNames, AreUpperCasedAndGetTheExtensionWhenThereIsNoDot) {
    // Two directories, one with a dot in its name, show how a directory part affects case and
    // extension.
    ASSERT_EQ(mkdir("sub", 0755), 0);
    ASSERT_EQ(mkdir("sub.d", 0755), 0);
    MakeLine(100, 50, 200, 150);
    Run(std::string("type ") + GetParam().typed + "\nkey Enter\n", [] { fileSave(&shell.Si); });
    // A one-line drawing saves as 112 bytes: a 6-byte header and 106 bytes for the line. The
    // two-object size asserted later (6 + 2 * 106) bears this out.
    EXPECT_EQ(dir.Read(GetParam().file).size(), 112u);
}

INSTANTIATE_TEST_SUITE_P(Typed, SaveNames,
                         testing::Values(SaveNameCase{"drawing", "DRAWING.CAD"},
                                         SaveNameCase{"pic.dat", "PIC.DAT"},
                                         SaveNameCase{"sub\\pic", "sub/PIC.CAD"},
                                         SaveNameCase{"sub.d\\pic", "sub.d/PIC"}));

TEST_F(FileMenu, SavingReplacesTheFileWhoseNameMatchesIgnoringCase) {
    MakeLine(100, 50, 200, 150);
    dir.Write("pic.cad", "old");
    Run("choose pic.cad\n", [] { fileSave(&shell.Si); });
    // Picking "pic.cad" overwrites that file. No separate upper-case copy appears beside it.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"pic.cad"});
    EXPECT_EQ(dir.Read("pic.cad").size(), 112u);
    // A picked row is written under the name it shows.
    EXPECT_TRUE(Showed("Writing CAD file pic.cad"));
}

TEST_F(FileMenu, SaveWithEveryObjectErasedHasNothingToSave) {
    const int slot = MakeLine(100, 50, 200, 150);
    DeleteObject(shell.Si.ObjectList[slot]);
    // The active count is lowered by hand here, as the other erasing tests also do after
    // DeleteObject. The drawing then has one slot and no active object.
    --shell.Si.TotalActiveObjects;
    Run("", [] { fileSave(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), "No objects to save");
    EXPECT_EQ(session->LastStatusColor(), shell.Si.ErrorColor);
    // This refusal is shown in the error colour but makes no error sound, unlike the file failures
    // below.
    EXPECT_EQ(ErrorSounds(), 0);
}

TEST_F(FileMenu, SaveWhereNoFileCanBeMade) {
    MakeLine(100, 50, 200, 150);
    // There is no "nodir" directory, so the file cannot be created. The message repeats the name
    // upper-cased, with the backslash and the added extension.
    Run("type nodir\\pic\nkey Enter\n", [] { fileSave(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), "File error, can't create: NODIR\\PIC.CAD");
    EXPECT_EQ(session->LastStatusColor(), shell.Si.ErrorColor);
    EXPECT_EQ(ErrorSounds(), 1);
}

TEST_F(FileMenu, SaveToAFullDiskKeepsTheOldFile) {
    MakeLine(100, 50, 200, 150);
    MakeLine(10, 20, 30, 40);
    dir.Write("PIC.CAD", "the old drawing");
    // Two lines need 6 + 2 * 106 = 218 bytes, more than the 150-byte limit, so the write fails
    // partway through.
    DosSetWriteLimit(150);
    Run("choose PIC.CAD\n", [] { fileSave(&shell.Si); });
    EXPECT_EQ(dir.Read("PIC.CAD"), "the old drawing");
    // Only the old file is listed, so a failed save leaves no second file behind.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"PIC.CAD"});
    EXPECT_EQ(session->LastStatus(), "File write error");
    EXPECT_EQ(ErrorSounds(), 1);
}

// ---- Loading ------------------------------------------------------------------

class FileLoad : public FileMenu {
  protected:
    void SetUp() override {
        FileMenu::SetUp();
        // A drawing of one line on disk, saved from a drawing of its own.
        MakeLine(100, 50, 200, 150);
        DosFile* file = DosOpenWrite("pic.cad");
        // The fixture's file holds the one line at (100, 50)-(200, 150). Every test then starts
        // with an empty drawing and pic.cad on disk.
        WriteObjectFile(file, &shell.Si);
        DestroyAllObjects();
    }
};

// Overwrite destroys nothing until a file has been read whole.
TEST_F(FileLoad, OverwriteThenCancelLeavesTheDrawingAsItWas) {
    MakeLine(10, 10, 50, 50);
    MakeLine(20, 10, 60, 50);
    // Overwrite is answered, then the picker is dismissed, so no file is ever read.
    Run("choose Overwrite\nclick 20 100\n", [] { fileLoad(&shell.Si); });
    EXPECT_EQ(shell.Si.TotalObjects, 2);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 2);
}

TEST_F(FileLoad, MergeThenCancelLeavesTheDrawingAsItWas) {
    MakeLine(10, 10, 50, 50);
    const int erased = MakeLine(20, 10, 60, 50);
    DeleteObject(shell.Si.ObjectList[erased]);
    --shell.Si.TotalActiveObjects;
    Run("choose Merge\nclick 20 100\n", [] { fileLoad(&shell.Si); });
    EXPECT_EQ(shell.Si.TotalObjects, 2);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 1);
    // An erased object survives a cancelled merge as an erased slot, still counted in
    // TotalObjects.
    EXPECT_EQ(shell.Si.ObjectList[erased]->Operation, OP_ERASED);  // still there to unerase
}

TEST_F(FileLoad, CancelOrDismissingTheQuestionChangesNothing) {
    MakeLine(10, 10, 50, 50);
    // Choosing Cancel and clicking far outside the question both end the load before the picker
    // appears.
    for (const char* answer : {"choose Cancel\n", "click 600 400\n"}) {
        Run(answer, [] { fileLoad(&shell.Si); });
        EXPECT_EQ(shell.Si.TotalObjects, 1);
        EXPECT_EQ(shell.Si.TotalActiveObjects, 1);
        EXPECT_FALSE(OnScreen("Load Filename ?"));
    }
}

TEST_F(FileLoad, MergeAddsTheFilesObjects) {
    MakeLine(10, 10, 50, 50);
    // The merged line is appended after the existing one, so it lands in slot 1 with its first x
    // of 100.
    Run("choose Merge\nchoose pic.cad\n", [] { fileLoad(&shell.Si); });
    ASSERT_EQ(shell.Si.TotalActiveObjects, 2);
    EXPECT_EQ(shell.Si.ObjectList[1]->sPts[0].x, 100);
    EXPECT_TRUE(Showed("Reading CAD file pic.cad"));
}

TEST_F(FileLoad, WithEveryObjectErasedNoQuestionAndErasedObjectsGoWithTheLoad) {
    const int slot = MakeLine(10, 10, 50, 50);
    DeleteObject(shell.Si.ObjectList[slot]);
    --shell.Si.TotalActiveObjects;
    // With no active objects there is nothing to overwrite or merge, so the picker opens at once
    // and this click dismisses it.
    Run("click 20 100\n", [] { fileLoad(&shell.Si); });  // the picker, dismissed
    EXPECT_EQ(PopupRows(" [enter new name] ").front().text, "Load Filename ?");
    EXPECT_TRUE(PopupRows(" Cancel").empty()) << "no question was asked";
    EXPECT_EQ(shell.Si.TotalObjects, 1) << "nothing loaded, so the erased object stays";
    // Once a file is read, the erased slot is replaced rather than kept. One slot remains and it
    // holds the loaded line.
    Run("choose pic.cad\n", [] { fileLoad(&shell.Si); });
    ASSERT_EQ(shell.Si.TotalObjects, 1);
    EXPECT_NE(shell.Si.ObjectList[0]->Operation, OP_ERASED);
}

TEST_F(FileLoad, PickedLowerCaseNameOpensAlthoughUpperCased) {
    Run("choose pic.cad\n", [] { fileLoad(&shell.Si); });
    ASSERT_EQ(shell.Si.TotalActiveObjects, 1);
    EXPECT_EQ(shell.Si.ObjectList[0]->Ident, LINE_OBJECT);
    // (150, 100) is the midpoint of the loaded line from (100, 50) to (200, 150), so it must be
    // drawn in the object colour.
    EXPECT_EQ(session->Pixel(150, 100), shell.Si.ObjectColor);
}

TEST_F(FileLoad, MissingFileCannotBeRead) {
    // "none" is completed to NONE.CAD, which does not exist.
    Run("choose [enter new name]\ntype none\nkey Enter\n", [] { fileLoad(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), "File error, can't read: NONE.CAD");
    EXPECT_EQ(session->LastStatusColor(), shell.Si.ErrorColor);
    EXPECT_EQ(ErrorSounds(), 1);
}

TEST_F(FileLoad, DamagedFileKeepsTheDrawingOnTheScreen) {
    MakeLine(10, 10, 50, 50);
    // These eight bytes are a file the reader rejects.
    dir.Write("bad.cad", std::string("\x7F\x02\xDF\x01\x01\x00\x01\x00", 8));
    Run("choose Merge\nchoose bad.cad\n", [] { fileLoad(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), "Unexpected input error");
    EXPECT_EQ(ErrorSounds(), 1);
    // The merge fails, so the single existing line is the only active object left.
    EXPECT_EQ(shell.Si.TotalActiveObjects, 1);
}

// A load that cannot read its file whole changes nothing: not the objects,
// not their history, not the screen.
struct FailedLoadCase {
    const char* what;
    const char* script;
    const char* status;
};

class FailedLoad : public FileLoad, public testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FailedLoad, LeavesTheDrawingAsItWas) {
    const FailedLoadCase& c = GetParam();
    MakeLine(10, 10, 50, 50);
    // Moving the first line gives it an undo history, which must still be there after the failed
    // load.
    ASSERT_TRUE(TranslateObject(&shell.Si.ObjectList[0], 5.0f, 5.0f, 0.0f));
    const int erased = MakeLine(20, 60, 80, 90);
    DeleteObject(shell.Si.ObjectList[erased]);
    --shell.Si.TotalActiveObjects;
    // A good first object, then damage: the reader stops at the second.
    std::string damaged = dir.Read("pic.cad");
    // The count now promises two objects, but only one object's bytes follow the 6-byte header, so
    // the reader runs out at the second.
    damaged[4] = 2;  // two objects counted, one there
    dir.Write("half.cad", damaged);
    dir.Write("bad.cad", std::string("\x7F\x02\xDF\x01\x01\x00\x01\x00", 8));
    // The pointer is kept so the test can check the same object stays in slot 0, not one read back
    // in its place.
    const OBJECT_TYPE* const first = shell.Si.ObjectList[0];
    const std::vector<uint8_t> screen = session->pc().screen.pixels;

    Run(c.script, [] { fileLoad(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), c.status);
    ASSERT_EQ(shell.Si.TotalObjects, 2);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 1);
    EXPECT_EQ(shell.Si.ObjectList[0], first);
    EXPECT_NE(first->Undo, nullptr);
    EXPECT_EQ(shell.Si.ObjectList[erased]->Operation, OP_ERASED);
    // Only rows 18 through Max.y - 30 are compared against the snapshot taken before the load.
    EXPECT_EQ(CountDiffering(screen, session->pc().screen.pixels, 18, shell.graf.Max.y - 30), 0)
        << "the work area shows the drawing as before";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FailedLoad,
    testing::Values(FailedLoadCase{"OverwriteDamaged", "choose Overwrite\nchoose bad.cad\n",
                                   "Unexpected input error"},
                    FailedLoadCase{"OverwriteCutShort", "choose Overwrite\nchoose half.cad\n",
                                   "Unexpected input error"},
                    FailedLoadCase{"MergeCutShort", "choose Merge\nchoose half.cad\n",
                                   "Unexpected input error"},
                    FailedLoadCase{
                        "OverwriteMissing",
                        "choose Overwrite\nchoose [enter new name]\ntype none\nkey Enter\n",
                        "File error, can't read: NONE.CAD"}),
    [](const testing::TestParamInfo<FailedLoadCase>& info) { return info.param.what; });

TEST_F(FileLoad, OverwriteReplacesTheDrawingOnceTheFileIsRead) {
    MakeLine(10, 10, 50, 50);
    const int erased = MakeLine(20, 60, 80, 90);
    DeleteObject(shell.Si.ObjectList[erased]);
    --shell.Si.TotalActiveObjects;
    // The drawing has two slots, one of them erased. Overwrite keeps neither, so only the file's
    // line remains in slot 0.
    Run("choose Overwrite\nchoose pic.cad\n", [] { fileLoad(&shell.Si); });
    ASSERT_EQ(shell.Si.TotalObjects, 1);
    EXPECT_EQ(shell.Si.TotalActiveObjects, 1);
    EXPECT_EQ(shell.Si.ObjectList[0]->sPts[0].x, 100);
    // (30, 30) is the midpoint of the old line from (10, 10) to (50, 50). It must now be
    // background 0.
    EXPECT_EQ(session->Pixel(30, 30), 0) << "the old line is gone from the screen";
    EXPECT_EQ(session->Pixel(150, 100), shell.Si.ObjectColor);
}

// Two names that differ only in case are two files: each row opens its own,
// and a typed name opens the file spelt exactly so before one in another case.
struct CaseNameCase {
    const char* what;
    const char* script;
    // The two files hold lines starting at x 100 and x 300, so the x read back tells which file
    // was opened.
    int expected_x;  // the first point of the line loaded: which file was read
};

class TwoCaseNames : public FileMenu {
  protected:
    void SetUp() override {
        FileMenu::SetUp();
        // lower.cad is saved with x 100 and LOWER.CAD with x 300. Their names differ only in case.
        SaveLineAs("lower.cad", 100);
        SaveLineAs("LOWER.CAD", 300);
    }
    // Saved under another name first: saving under the second name would
    // replace the first file, whose name matches it ignoring case.
    void SaveLineAs(const char* name, int x) {
        MakeLine(x, 50, x + 10, 60);
        WriteObjectFile(DosOpenWrite("LINE.TMP"), &shell.Si);
        DestroyAllObjects();
        dir.Write(name, dir.Read("LINE.TMP"));
        // The temporary file is removed so it never shows up as a third listed file.
        std::remove("LINE.TMP");
    }
};

class NamesInTwoCases : public TwoCaseNames, public testing::WithParamInterface<CaseNameCase> {};

TEST_P(NamesInTwoCases, OpenTheFileTheyName) {
    const CaseNameCase& c = GetParam();
    Run(c.script, [] { fileLoad(&shell.Si); });
    ASSERT_EQ(shell.Si.TotalActiveObjects, 1);
    EXPECT_EQ(shell.Si.ObjectList[0]->sPts[0].x, c.expected_x);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamesInTwoCases,
    testing::Values(CaseNameCase{"PickedLowerCase", "choose lower.cad\n", 100},
                    CaseNameCase{"PickedUpperCase", "choose LOWER.CAD\n", 300},
                    CaseNameCase{"TypedAsSpelt",
                                 "choose [enter new name]\ntype lower.cad\nkey Enter\n", 100},
                    CaseNameCase{"TypedWithoutExtension",
                                 "choose [enter new name]\ntype lower\nkey Enter\n", 300}),
    [](const testing::TestParamInfo<CaseNameCase>& info) { return info.param.what; });

TEST_F(TwoCaseNames, SavingOnAPickedRowReplacesThatFileOnly) {
    MakeLine(500, 50, 510, 60);
    MakeLine(500, 70, 510, 80);
    Run("choose lower.cad\n", [] { fileSave(&shell.Si); });
    // Two lines make 6 + 2 * 106 = 218 bytes in the picked file.
    EXPECT_EQ(dir.Read("lower.cad").size(), 6u + 2 * 106u);
    EXPECT_EQ(dir.Read("LOWER.CAD").size(), 112u) << "the other file is untouched";
}

// A pipe (or any file that is not a regular one) is refused at once rather
// than waited on until something writes to it.
TEST_F(FileLoad, APipeIsRefusedWithoutWaiting) {
    const std::string pipe = dir.path() + "/PIPE.CAD";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Should the program wait on the pipe after all, a writer comes after a
    // while and lets it go on: the test then fails instead of hanging.
    std::promise<void> done;
    // The thread waits up to ten seconds for the test to finish. If it doesn't, it opens the
    // pipe's write end without blocking. On a FIFO that open succeeds only while a reader is
    // waiting, which then lets that reader go on.
    std::thread rescue([&pipe, finished = done.get_future()] {
        if (finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return;
        const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    });
    Run("choose [enter new name]\ntype pipe\nkey Enter\n", [] { fileLoad(&shell.Si); });
    // The promise is set before join, so the thread returns at once when the load did not wait.
    done.set_value();
    rescue.join();
    EXPECT_EQ(session->LastStatus(), "File error, can't read: PIPE.CAD");
    MakeLine(10, 10, 50, 50);
    // Saving to the same pipe is refused too, with the create error rather than the read error.
    Run("choose [enter new name]\ntype pipe\nkey Enter\n", [] { fileSave(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), "File error, can't create: PIPE.CAD");
}

// Whichever allocation fails while a drawing is read, the objects read so far
// stay, the counts stay true and nothing is left behind.
TEST_F(FileLoad, MemoryRunningOutAnywhereWhileReading) {
    MakeLine(10, 10, 50, 50);
    // The first line gets an undo history, so that allocation is part of the file read back below.
    ASSERT_EQ(TranslateObject(&shell.Si.ObjectList[0], 5.0f, 5.0f, 0.0f), 1);
    MakeLine(30, 10, 90, 50);
    DosFile* out = DosOpenWrite("two.cad");
    WriteObjectFile(out, &shell.Si);
    DestroyAllObjects();
    // The object list is freed as well, so each read starts without it and its growth counts among
    // the failing allocations.
    farfree(shell.Si.ObjectList);
    shell.Si.ObjectList = nullptr;
    // Blocks still live at this point are the baseline that every pass must return to.
    const size_t baseline = HeapGetStats().live_blocks;
    // Each pass fails a different allocation, from the first to the twelfth, while the file is
    // read.
    for (uint64_t n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        // The answer for an out-of-memory box is queued before the read, since the box may appear
        // in the middle of it.
        session->Queue("choose OK, Will Try Again Later\n");
        HeapFailNth(n);
        ReadObjectFile(DosOpenRead("two.cad"), &shell.Si);
        HeapFailNth(0);
        // Whatever was read must be counted truly: the active count equals the slots not erased.
        EXPECT_EQ(shell.Si.TotalActiveObjects, NonErasedObjects());
        EXPECT_LE(shell.Si.TotalActiveObjects, 2);
        for (int i = 0; i < shell.Si.TotalObjects; ++i) {
            if (shell.Si.ObjectList[i] != nullptr) {
                // Each object left in the list must have its point storage.
                EXPECT_NE(shell.Si.ObjectList[i]->vPts, nullptr);
            }
        }
        // If the queued answer was consumed, a box came up, so the read cannot have finished both
        // lines.
        if (session->PendingActions() == 0) {
            EXPECT_LT(shell.Si.TotalActiveObjects, 2);  // the out-of-memory box was answered
        } else {                                        // no box came: use up the answer
            // The unused answer is consumed here so it cannot carry into the next pass.
            Run("", [] { VertMenu(-1, noMemoryError, nullptr, 1); });
        }
        DestroyAllObjects();
        farfree(shell.Si.ObjectList);
        shell.Si.ObjectList = nullptr;
        // After the drawing and list are freed, returning to the baseline shows the failed read
        // left no block behind.
        EXPECT_EQ(HeapGetStats().live_blocks, baseline);
    }
}

// ---- The menu -----------------------------------------------------------------

TEST_F(FileMenu, HelpThenDone) {
    int result = -1;
    // Help opens a page closed with [ OK ], and Done then leaves the handler. Its return value
    // must be 3.
    Run("choose Help\nchoose [ OK ]\nchoose Done\n", [&] { result = FileHandler(&shell.Si); });
    EXPECT_EQ(result, 3);
}

TEST_F(FileMenu, SaveFromTheMenuThenLeaveByClickingOutside) {
    MakeLine(100, 50, 200, 150);
    // No files exist, so Save asks for a name at once. "keep" lands as KEEP.CAD, and the click
    // outside leaves the menu.
    Run("choose Save\ntype keep\nkey Enter\nclick 600 400\n", [] { FileHandler(&shell.Si); });
    EXPECT_EQ(dir.Read("KEEP.CAD").size(), 112u);
}

}  // namespace
