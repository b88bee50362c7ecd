// SPDX-License-Identifier: GPL-2.0-or-later
// The window program's journals in the state folder: one a running program,
// locked while it lives; those of programs that are gone are found, played
// again into their own drawings folder, and then removed or kept.
#include "platform/journal_store.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/file.h"
#include "files/test_dir.h"
#include "platform/user_folders.h"
#include "shell/shell.h"
#include "support/journal_session.h"

namespace fs = std::filesystem;

namespace {

// One start record serves every journal these tests make.
const JournalStart kStart{KORVEL_VERSION, 0x0505, true, "/nowhere"};

// Like TestDirectory::Names but for any folder; sorted so it can be compared with a fixed list.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What RecoverOrphanJournals needs to play a journal through the program and write what it
// rebuilt.
ProgramEntry TheProgram() {
    return {KorvelMain, ResetProgram, WriteRecoveryDrawing};
}

TEST(JournalStore, ARunningProgramsJournalIsWrittenAtOnceAndLocked) {
    TestDirectory dir;
    const std::string folder = dir.path() + "/state/korvel";
    std::string error;
    // The state/korvel folders do not exist yet, so Create must make them.
    std::unique_ptr<JournalFile> journal = JournalFile::Create(folder, kStart, &error);
    ASSERT_NE(journal, nullptr) << error;
    EXPECT_EQ(fs::path(journal->path()).parent_path(), folder);
    // A key with time 7 is written as the line "@7 key a" once its turn ends.
    journal->recorder().Key(7, 'a');
    journal->recorder().TurnEnded();
    // Written, not held back: a program killed now loses nothing.
    const std::string text = TestDirectory::ReadPath(journal->path());
    EXPECT_EQ(text.substr(0, 16), "KORVEL journal 1");
    EXPECT_NE(text.find("\n@7 key a\n"), std::string::npos) << text;
    // While this JournalFile lives its lock is held, so no search treats the journal as an orphan.
    EXPECT_TRUE(FindOrphanJournals(folder).empty()) << "a living program's journal was taken";

    // A second journal in the same folder gets a path of its own; after Remove only the first
    // journal is left.
    std::unique_ptr<JournalFile> second = JournalFile::Create(folder, kStart, &error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_NE(second->path(), journal->path());
    const std::string second_path = second->path();
    second->Remove();
    EXPECT_FALSE(fs::exists(second_path));
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{fs::path(journal->path()).filename()}));
}

TEST(JournalStore, ADeadProgramsJournalIsFoundOnceThenRemovedOrKept) {
    TestDirectory dir;
    const std::string folder = dir.path() + "/korvel";
    std::string error, path;
    {
        std::unique_ptr<JournalFile> journal = JournalFile::Create(folder, kStart, &error);
        ASSERT_NE(journal, nullptr) << error;
        // A move with time 3 is written as "@3 move 10 20".
        journal->recorder().Moved(3, 10, 20);
        journal->recorder().TurnEnded();
        path = journal->path();
    }  // gone without ending well: the file stays, its lock goes
    // A journal half made by a program that died at once has no lock either.
    std::ofstream(folder + "/.making-abc123") << "KORVEL journal 1\n";

    // The half-made .making- file is deleted, not returned, so only the real journal is found.
    std::vector<std::unique_ptr<OrphanJournal>> orphans = FindOrphanJournals(folder);
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0]->path(), path);
    EXPECT_NE(orphans[0]->text().find("@3 move 10 20\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder + "/.making-abc123"));
    // While one start deals with it, another does not take it too.
    EXPECT_TRUE(FindOrphanJournals(folder).empty());

    // Keep renames the journal with a "kept-" prefix in the same folder and returns the new path.
    const std::string kept = orphans[0]->Keep();
    EXPECT_EQ(fs::path(kept).filename().string(), "kept-" + fs::path(path).filename().string());
    // Dropping the orphans releases their locks, yet kept journals are still skipped.
    orphans.clear();
    EXPECT_TRUE(FindOrphanJournals(folder).empty()) << "a kept journal is not played again";
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{fs::path(kept).filename().string()}));
}

TEST(JournalStore, NoJournalWhereNoFolderCanBeMade) {
    TestDirectory dir;
    dir.Write("file", "not a folder");
    std::string error;
    // A plain file stands where a folder would have to be made; the error names the path Create
    // tried.
    EXPECT_EQ(JournalFile::Create(dir.path() + "/file/korvel", kStart, &error), nullptr);
    EXPECT_NE(error.find(dir.path() + "/file/korvel"), std::string::npos) << error;
    // An empty folder stands for a missing home folder and gets its own message.
    EXPECT_EQ(JournalFile::Create("", kStart, &error), nullptr);
    EXPECT_EQ(error, "there is no home folder to keep it in");
}

// A session in its drawings folder that drew a line and was then killed.
std::string KilledSessionJournal(const std::string& drawings) {
    // The session is recorded inside the drawings folder, so that is the folder its journal names;
    // afterwards the previous folder is restored.
    const std::string here = CurrentFolder();
    EXPECT_EQ(chdir(drawings.c_str()), 0);
    const JournalRecording recording = RecordSession(
        "key Enter\nkey v\nkey Enter\nchoose Go For It Dude\nchoose Create\nchoose Line\n"
        "click 100 100\nclick 300 200\nclick right\nmove 5 5\n");
    EXPECT_EQ(chdir(here.c_str()), 0);
    EXPECT_FALSE(recording.drawing.empty());
    return recording.journal;
}

TEST(JournalStore, TheNextStartSavesTheDrawingInTheSessionsFolderAndSaysSo) {
    TestDirectory dir;  // where the new program starts
    const std::string state = dir.path() + "/state";
    const std::string drawings = dir.path() + "/drawings";
    fs::create_directories(state);
    fs::create_directories(drawings);
    // KORVEL-RECOVERY-1.CAD is already taken, so the recovered drawing must be given the next
    // number, 2.
    std::ofstream(drawings + "/KORVEL-RECOVERY-1.CAD") << "taken";
    std::ofstream(state + "/session-aaaaaa.journal") << KilledSessionJournal(drawings);
    std::ofstream(state + "/session-bbbbbb.journal")
        << "KORVEL journal 1\nprogram " KORVEL_VERSION "\n@1 jump\n";
    std::ofstream(state + "/session-cccccc.journal") << "KORVEL journal 1\nprogram 0.1\n";
    std::ofstream(state + "/session-dddddd.journal")
        << "KORVEL journal 1\nprogram " KORVEL_VERSION "\n";  // nothing drawn

    // One message for each journal that had something to report; the journal with nothing drawn is
    // removed without a message.
    std::vector<std::string> lines = RecoverOrphanJournals(state, KORVEL_VERSION, TheProgram());
    // After sorting, the two "could not be replayed" lines come first, because ',' sorts before
    // ';', and "(it" sorts before "(line".
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "The last session ended without saving, and its journal could not be replayed "
              "(it was written by KORVEL 0.1); it is kept as " +
                  state + "/kept-session-cccccc.journal");
    EXPECT_EQ(lines[1],
              "The last session ended without saving, and its journal could not be replayed "
              "(line 3: unknown record \"jump\"); it is kept as " +
                  state + "/kept-session-bbbbbb.journal");
    EXPECT_EQ(lines[2], "The last session ended without saving; its drawing is in " + drawings +
                            "/KORVEL-RECOVERY-2.CAD");
    // Replaying in the drawings folder leaves the current folder where the program started.
    EXPECT_EQ(CurrentFolder(), dir.path());
    EXPECT_FALSE(TestDirectory::ReadPath(drawings + "/KORVEL-RECOVERY-2.CAD").empty());
    // The recovered journal and the empty one are gone; only the refused ones remain, with the
    // kept- prefix.
    EXPECT_EQ(NamesIn(state), (std::vector<std::string>{"kept-session-bbbbbb.journal",
                                                        "kept-session-cccccc.journal"}));
    // Nothing is written into the folder the program started in.
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"drawings", "state"}));
}

TEST(JournalStore, AJournalWhosePlayingKilledTheStartIsKeptNotPlayedAgain) {
    TestDirectory dir;
    const std::string state = dir.path() + "/state";
    const std::string drawings = dir.path() + "/drawings";
    fs::create_directories(state);
    fs::create_directories(drawings);
    std::ofstream(state + "/session-aaaaaa.journal") << KilledSessionJournal(drawings);
    {
        // A start takes it to play it, and dies before it is done: its lock goes.
        std::vector<std::unique_ptr<OrphanJournal>> orphans = FindOrphanJournals(state);
        ASSERT_EQ(orphans.size(), 1u);
        EXPECT_FALSE(orphans[0]->played_before());
        // MarkPlaying records that playing has begun; the scope then ends without finishing, as a
        // start that died would.
        orphans[0]->MarkPlaying();
    }
    const std::vector<std::string> lines =
        RecoverOrphanJournals(state, KORVEL_VERSION, TheProgram());
    // The next start sees that the journal was being played before and keeps it instead of playing
    // it again.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "The last session ended without saving, and its journal could not be replayed "
              "(the program stopped while playing it); it is kept as " +
                  state + "/kept-session-aaaaaa.journal");
    EXPECT_TRUE(NamesIn(drawings).empty()) << "it was played again";
    EXPECT_EQ(NamesIn(state), (std::vector<std::string>{"kept-session-aaaaaa.journal"}));
    // A third start finds only the kept journal, which it skips, so it has nothing to report.
    EXPECT_TRUE(RecoverOrphanJournals(state, KORVEL_VERSION, TheProgram()).empty());
}

TEST(JournalStore, ASessionWhoseFolderIsGoneIsSavedWhereTheProgramStarts) {
    TestDirectory dir;
    const std::string state = dir.path() + "/state";
    const std::string drawings = dir.path() + "/drawings";
    fs::create_directories(state);
    fs::create_directories(drawings);
    std::ofstream(state + "/session-aaaaaa.journal") << KilledSessionJournal(drawings);
    // The folder the session ran in no longer exists when recovery runs.
    fs::remove_all(drawings);
    const std::vector<std::string> lines =
        RecoverOrphanJournals(state, KORVEL_VERSION, TheProgram());
    ASSERT_EQ(lines.size(), 1u);
    // The drawing goes to the current folder, the one the program started in, under the first
    // recovery name, and the message gives the bare name.
    EXPECT_EQ(lines[0],
              "The last session ended without saving; its drawing is in KORVEL-RECOVERY-1.CAD");
    EXPECT_TRUE(fs::exists(dir.path() + "/KORVEL-RECOVERY-1.CAD"));
    // The recovered journal is removed, leaving the state folder empty.
    EXPECT_TRUE(NamesIn(state).empty());
}

}  // namespace
