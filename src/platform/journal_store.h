// SPDX-License-Identifier: GPL-2.0-or-later
// Journals of the window program in the user's state folder
// ($XDG_STATE_HOME/korvel, by default ~/.local/state/korvel): one file a
// running program, "session-XXXXXX.journal", locked (flock) for as long as
// the program lives. A journal whose lock is free belongs to a program that
// is gone without ending well -- killed, out of memory, its machine off --
// and is played again at the next start to save the drawing it held.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/journal.h"

// The folder journals are kept in; empty without a home folder.
std::string JournalFolder();

// The journal of this running program. Lines are written with write() at
// once, so a killed program loses nothing; they are made durable (fdatasync)
// by a thread of their own, at once after a key or a button's release and
// otherwise at most once a second, so the program never waits for the disk.
class JournalFile final : public JournalOutput {
  public:
    // Makes the folder when needed, then a new journal in it, locked, with
    // its first lines. Null with the reason in *error when it cannot.
    static std::unique_ptr<JournalFile> Create(const std::string& folder, const JournalStart& start,
                                               std::string* error);
    ~JournalFile() override;
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // The recorder to install on the PC (pc.journal); it writes here.
    JournalRecorder& recorder() { return *recorder_; }

    void Append(std::string_view text, bool urgent) override;
    // The session ended well: the journal goes.
    void Remove();

    const std::string& path() const { return path_; }
    // Why writing stopped; empty while it goes on.
    const std::string& failure() const { return failure_; }

  private:
    JournalFile(int fd, std::string path);
    void SyncLoop();
    void StopSyncing();

    int fd_;
    std::string path_;
    std::string failure_;
    std::unique_ptr<JournalRecorder> recorder_;

    std::mutex mutex_;
    std::condition_variable wake_;
    uint64_t written_ = 0;  // bytes handed to write()
    uint64_t synced_ = 0;   // of those, made durable
    bool urgent_ = false;
    bool stopping_ = false;
    std::thread syncer_;
};

// A journal left by a program that is gone, locked by this one while it deals with it.
class OrphanJournal {
  public:
    OrphanJournal(int fd, std::string path, std::string text, bool played_before)
        : fd_(fd), path_(std::move(path)), text_(std::move(text)), played_before_(played_before) {}
    ~OrphanJournal();
    OrphanJournal(const OrphanJournal&) = delete;
    OrphanJournal& operator=(const OrphanJournal&) = delete;

    const std::string& path() const { return path_; }
    const std::string& text() const { return text_; }
    // A start died while it played this journal: one that plays it again
    // would die too.
    bool played_before() const { return played_before_; }
    // About to be played: named so that, should this start die meanwhile,
    // the next one does not play it again ("playing-session-XXXXXX.journal").
    void MarkPlaying();
    // Dealt with: the journal goes.
    void Remove();
    // Kept for the user under a name no start will take again
    // ("kept-session-XXXXXX.journal"); its path, or the old one when it
    // could not be renamed.
    std::string Keep();

  private:
    int fd_;
    std::string path_;
    std::string text_;
    bool played_before_;
};

// The journals in folder whose programs are gone, oldest first.
std::vector<std::unique_ptr<OrphanJournal>> FindOrphanJournals(const std::string& folder);

// Plays every orphan journal of folder again (ReplayJournal), each in its own
// session's drawings folder, where its drawing is saved; the current
// directory is the same afterwards. Journals that were played go; the rest
// are kept, and so is one a start died playing, unplayed. One line for the user about each that
// left a drawing or could not be dealt with.
std::vector<std::string> RecoverOrphanJournals(const std::string& folder,
                                               const std::string& version,
                                               const ProgramEntry& program);
