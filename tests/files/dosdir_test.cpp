// SPDX-License-Identifier: GPL-2.0-or-later
// The platform's file access: DOS-style search and names on a host whose names
// keep their letter case, and saves that never leave a cut file behind.
#include "platform/dosdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/test_dir.h"

namespace {

// Lists every name a search yields, in the order findnext gives them, until findfirst or findnext
// returns nonzero; findclose runs even when nothing matched.
std::vector<std::string> Search(const char* pattern, int attrib = 0) {
    std::vector<std::string> names;
    ffblk block;
    for (int found = findfirst(pattern, &block, attrib); found == 0; found = findnext(&block)) {
        names.push_back(block.ff_name);
    }
    findclose(&block);
    return names;
}

// Reads one byte at a time until DosRead returns fewer than one item, so it stops at end of file
// or on any read failure.
std::string ReadText(DosFile* file) {
    std::string text;
    char c;
    while (DosRead(&c, 1, 1, file) == 1) text += c;
    return text;
}

class DosDir : public ::testing::Test {
  protected:
    // The tests pass bare relative paths to mkdir, chmod, stat and symlink and expect them to sit
    // beside the files made through dir_.
    TestDirectory dir_;
    // A limit of -1 lifts the write limit, so one test's full disk cannot reach the next test.
    void TearDown() override { DosSetWriteLimit(-1); }
};

TEST_F(DosDir, PatternIgnoresCaseAndListingIsSortedByName) {
    // Only names whose extension is CAD in some case match: "cad" has no extension and
    // "gamma.cad.bak" ends in .bak.
    for (const char* name :
         {"zeta.cad", "Alpha.CAD", "beta.Cad", "notes.txt", "cad", "gamma.cad.bak"}) {
        dir_.Write(name, "x");
    }
    // The expected order is by name; for these names it holds both byte-wise and ignoring case.
    EXPECT_EQ(Search("*.CAD"), (std::vector<std::string>{"Alpha.CAD", "beta.Cad", "zeta.cad"}));
}

TEST_F(DosDir, LongNamesAreListedWhole) {
    dir_.Write("a drawing with a very long name.cad", "x");
    EXPECT_EQ(Search("*.CAD"), (std::vector<std::string>{"a drawing with a very long name.cad"}));
}

// Hidden dot-files, directories and dangling symbolic links are left out even when their names
// match.
TEST_F(DosDir, OnlyOrdinaryFilesAreListed) {
    dir_.Write("plain.cad", "x");
    dir_.Write(".hidden.cad", "x");
    ASSERT_EQ(mkdir("folder.cad", 0755), 0);
    ASSERT_EQ(symlink("missing-target", "dangling.cad"), 0);
    EXPECT_EQ(Search("*.CAD"), (std::vector<std::string>{"plain.cad"}));
}

TEST_F(DosDir, WildcardsAsOnDos) {
    for (const char* name : {"A1.CAD", "AB1.CAD", "README", "x.y"}) dir_.Write(name, "x");
    // ? stands for exactly one character, so AB1.CAD does not match.
    EXPECT_EQ(Search("A?.CAD"), (std::vector<std::string>{"A1.CAD"}));
    // *.* also matches names without any dot, as README shows.
    EXPECT_EQ(Search("*.*"), (std::vector<std::string>{"A1.CAD", "AB1.CAD", "README", "x.y"}));
    EXPECT_EQ(Search("*.Y"), (std::vector<std::string>{"x.y"}));
}

TEST_F(DosDir, SearchInAnotherDirectoryWithBackslashes) {
    ASSERT_EQ(mkdir("Drawings", 0755), 0);
    dir_.Write("Drawings/pic.cad", "x");
    // The backslash is taken as a separator and the directory's case is ignored; names come back
    // without the directory.
    EXPECT_EQ(Search("DRAWINGS\\*.CAD"), (std::vector<std::string>{"pic.cad"}));
}

TEST_F(DosDir, NothingFoundAndAbandonedSearchesAreClean) {
    EXPECT_TRUE(Search("*.CAD").empty());
    ffblk block;
    // A missing directory makes findfirst fail with -1; findclose is still called on the block.
    EXPECT_EQ(findfirst("no-such-dir/*.CAD", &block, 0), -1);
    findclose(&block);
    dir_.Write("a.cad", "x");
    dir_.Write("b.cad", "x");
    ASSERT_EQ(findfirst("*.CAD", &block, 0), 0);
    findclose(&block);  // stopped after the first name
    // A second findclose on the same block must be harmless.
    findclose(&block);
}

TEST_F(DosDir, OpeningIgnoresCase) {
    dir_.Write("pic.cad", "lower");
    ASSERT_EQ(mkdir("Sub", 0755), 0);
    dir_.Write("Sub/Inner.Cad", "inner");
    DosFile* file = DosOpenRead("PIC.CAD");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadText(file), "lower");
    EXPECT_EQ(DosClose(file), 0);
    // Case is ignored in every path component, with a backslash as separator.
    file = DosOpenRead("SUB\\INNER.CAD");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadText(file), "inner");
    DosClose(file);
    EXPECT_TRUE(DosFileExists("sub/inner.cad"));
    EXPECT_FALSE(DosFileExists("OTHER.CAD"));
}

// When two files differ only in case, the one spelt exactly as asked is opened.
TEST_F(DosDir, ExactNameWinsOverOtherCase) {
    dir_.Write("PIC.CAD", "upper");
    dir_.Write("pic.cad", "lower");
    DosFile* file = DosOpenRead("pic.cad");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadText(file), "lower");
    DosClose(file);
}

TEST_F(DosDir, DirectoriesAndMissingFilesDoNotOpen) {
    ASSERT_EQ(mkdir("DIR.CAD", 0755), 0);
    EXPECT_EQ(DosOpenRead("DIR.CAD"), nullptr);
    EXPECT_EQ(DosOpenWrite("DIR.CAD"), nullptr);
    EXPECT_EQ(DosOpenRead("NONE.CAD"), nullptr);
    EXPECT_EQ(DosOpenRead(""), nullptr);
    // Creating a file inside a missing directory fails at open, not at close.
    EXPECT_EQ(DosOpenWrite("no-such-dir/X.CAD"), nullptr);
}

TEST_F(DosDir, WritingReplacesTheFileOfAnyCaseWhenComplete) {
    dir_.Write("pic.cad", "old contents");
    DosFile* file = DosOpenWrite("PIC.CAD");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(DosWrite("new", 1, 3, file), 3u);
    // The new bytes are held apart from the file until DosClose, so the old contents can still be
    // read here.
    EXPECT_EQ(dir_.Read("pic.cad"), "old contents");  // nothing replaced before closing
    EXPECT_EQ(DosClose(file), 0);
    EXPECT_EQ(dir_.Read("pic.cad"), "new");
    // The replaced file keeps its lower-case name, and no other file is left in the directory.
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"pic.cad"}));
}

TEST_F(DosDir, ReplacingKeepsTheFilesPermissions) {
    dir_.Write("pic.cad", "old");
    ASSERT_EQ(chmod("pic.cad", 0640), 0);
    DosFile* file = DosOpenWrite("pic.cad");
    ASSERT_NE(file, nullptr);
    DosWrite("new", 1, 3, file);
    ASSERT_EQ(DosClose(file), 0);
    struct stat info;
    ASSERT_EQ(stat("pic.cad", &info), 0);
    // Replacing the file must not reset its 0640 mode to a default.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(DosDir, ReplacingALinkedFileWritesThroughTheLink) {
    dir_.Write("real.bin", "old");
    ASSERT_EQ(symlink("real.bin", "LINK.CAD"), 0);
    DosFile* file = DosOpenWrite("LINK.CAD");
    ASSERT_NE(file, nullptr);
    DosWrite("new", 1, 3, file);
    ASSERT_EQ(DosClose(file), 0);
    // The target of the link gets the new bytes, and LINK.CAD is still a symbolic link afterwards.
    EXPECT_EQ(dir_.Read("real.bin"), "new");
    struct stat info;
    ASSERT_EQ(lstat("LINK.CAD", &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// A disk that fills up at any byte: the old file stays whole and no partial
// file is left behind.
TEST_F(DosDir, FailedWriteKeepsTheOldFile) {
    dir_.Write("PIC.CAD", "the old drawing");
    // Every limit below the 10 bytes written cuts the save short: at the start, inside the first
    // 4-byte item, and just before the last byte.
    for (long limit : {0L, 1L, 5L, 9L}) {
        DosSetWriteLimit(limit);
        DosFile* file = DosOpenWrite("PIC.CAD");
        ASSERT_NE(file, nullptr);
        // DosWrite takes size and count as fwrite does; the three calls mix one 4-byte item, four
        // 1-byte items and one 2-byte item.
        DosWrite("0123", 4, 1, file);
        DosWrite("4567", 1, 4, file);
        DosWrite("89", 2, 1, file);
        EXPECT_EQ(DosClose(file), -1) << "limit " << limit;
        EXPECT_EQ(dir_.Read("PIC.CAD"), "the old drawing");
        EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"PIC.CAD"}));
    }
    // A limit equal to the number of bytes written is enough for the save to succeed.
    DosSetWriteLimit(10);
    DosFile* file = DosOpenWrite("PIC.CAD");
    EXPECT_EQ(DosWrite("0123456789", 1, 10, file), 10u);
    EXPECT_EQ(DosClose(file), 0);
    EXPECT_EQ(dir_.Read("PIC.CAD"), "0123456789");
}

TEST_F(DosDir, ShortWriteCountsWholeItems) {
    DosSetWriteLimit(6);
    DosFile* file = DosOpenWrite("NEW.CAD");
    // With a limit of 6, the first 4-byte item fits and the second would end at byte 8, so one
    // whole item is counted.
    EXPECT_EQ(DosWrite("abcdefgh", 4, 2, file), 1u);
    // Even two bytes that would fit within the limit are refused once the stream has failed.
    EXPECT_EQ(DosWrite("ab", 1, 2, file), 0u);  // the stream stays failed
    EXPECT_EQ(DosClose(file), -1);
    EXPECT_FALSE(DosFileExists("NEW.CAD"));
    EXPECT_TRUE(dir_.Names().empty());
}

TEST_F(DosDir, CreateNewNeverReplaces) {
    dir_.Write("taken.cad", "keep");
    // TAKEN.CAD is refused because taken.cad exists; the case of the existing name does not
    // matter.
    EXPECT_EQ(DosCreateNew("TAKEN.CAD"), nullptr);
    DosFile* file = DosCreateNew("FREE.CAD");
    ASSERT_NE(file, nullptr);
    // When another file takes the name before close, DosClose fails with -1 and that file is left
    // as it is.
    dir_.Write("free.cad", "someone else");  // appears while writing
    DosWrite("mine", 1, 4, file);
    EXPECT_EQ(DosClose(file), -1);
    EXPECT_EQ(dir_.Read("free.cad"), "someone else");
    EXPECT_EQ(dir_.Read("taken.cad"), "keep");
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"free.cad", "taken.cad"}));
}

TEST_F(DosDir, StreamsOnlyGoOneWay) {
    dir_.Write("a.cad", "abc");
    DosFile* in = DosOpenRead("a.cad");
    EXPECT_EQ(DosWrite("x", 1, 1, in), 0u);
    DosClose(in);
    DosFile* out = DosOpenWrite("b.cad");
    char c;
    EXPECT_EQ(DosRead(&c, 1, 1, out), 0u);
    // A write stream with nothing written closes with 0, and so does a null stream.
    EXPECT_EQ(DosClose(out), 0);
    EXPECT_EQ(DosClose(nullptr), 0);
}

}  // namespace
