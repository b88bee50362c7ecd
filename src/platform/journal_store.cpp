// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/journal_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/user_folders.h"

namespace {

constexpr const char* kJournalPrefix = "session-";
constexpr const char* kJournalSuffix = ".journal";
constexpr const char* kKeptPrefix = "kept-";
constexpr const char* kPlayingPrefix = "playing-";
// A journal being made, before it has its first lines and its lock.
constexpr const char* kMakingPrefix = ".making-";
constexpr auto kLazySync = std::chrono::seconds(1);

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

bool MakeFolders(const std::string& folder) {
    std::string path;
    size_t at = 0;
    while (at != std::string::npos) {
        at = folder.find('/', at + 1);
        path = folder.substr(0, at);
        if (path.empty()) continue;
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t done = write(fd, text.data(), text.size());
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(done));
    }
    return true;
}

bool ReadAll(int fd, std::string* text) {
    char buffer[65536];
    for (;;) {
        const ssize_t done = read(fd, buffer, sizeof buffer);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (done == 0) return true;
        text->append(buffer, static_cast<size_t>(done));
    }
}

// True while the open file is still the one at path (no one removed or
// replaced it before the lock was taken).
bool StillThere(int fd, const std::string& path) {
    struct stat open_info, path_info;
    return fstat(fd, &open_info) == 0 && open_info.st_nlink > 0 &&
           stat(path.c_str(), &path_info) == 0 && path_info.st_ino == open_info.st_ino &&
           path_info.st_dev == open_info.st_dev;
}

std::string RealFolder(const std::string& folder) {
    char* real = realpath(folder.c_str(), nullptr);
    std::string result = real != nullptr ? real : folder;
    std::free(real);
    return result;
}

}  // namespace

std::string JournalFolder() {
    const std::string state = UserStateFolder();
    return state.empty() ? "" : state + "/korvel";
}

// --- The running program's journal ------------------------------------------------

JournalFile::JournalFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

std::unique_ptr<JournalFile> JournalFile::Create(const std::string& folder,
                                                 const JournalStart& start, std::string* error) {
    if (folder.empty()) {
        *error = "there is no home folder to keep it in";
        return nullptr;
    }
    if (!MakeFolders(folder)) {
        *error = folder + ": " + std::strerror(errno);
        return nullptr;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Made under a name no start takes for a journal, locked and given
        // its first lines, then linked under its own name: a journal is never
        // seen unlocked or empty while its program lives.
        std::string making = folder + "/" + kMakingPrefix + "XXXXXX";
        std::vector<char> name(making.begin(), making.end());
        name.push_back('\0');
        const int fd = mkostemp(name.data(), O_CLOEXEC | O_APPEND);
        if (fd < 0) {
            *error = folder + ": " + std::strerror(errno);
            return nullptr;
        }
        making = name.data();
        const std::string random = making.substr(making.size() - 6);
        const std::string path = folder + "/" + kJournalPrefix + random + kJournalSuffix;
        std::unique_ptr<JournalFile> journal(new JournalFile(fd, path));
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) continue;  // a start took it for a dead one's
        journal->recorder_ = std::make_unique<JournalRecorder>(journal.get(), start);
        const bool linked = journal->failure_.empty() && link(making.c_str(), path.c_str()) == 0;
        const int link_error = errno;
        unlink(making.c_str());
        if (linked) {
            journal->syncer_ = std::thread([j = journal.get()] { j->SyncLoop(); });
            return journal;
        }
        journal->path_.clear();
        if (!journal->failure_.empty()) {
            *error = folder + ": " + journal->failure_;
            return nullptr;
        }
        // The name is taken, or a start removed the one being made.
        if (link_error == EEXIST || link_error == ENOENT) continue;
        *error = folder + ": " + std::strerror(link_error);
        return nullptr;
    }
    *error = folder + ": no free name for a journal";
    return nullptr;
}

JournalFile::~JournalFile() {
    StopSyncing();
    // Kept: what was written must outlast a power loss as well.
    if (fd_ >= 0 && written_ != synced_) fdatasync(fd_);
    if (fd_ >= 0) close(fd_);
}

void JournalFile::Append(std::string_view text, bool urgent) {
    if (!failure_.empty()) return;
    if (!WriteAll(fd_, text)) {
        failure_ = std::strerror(errno);
        std::fprintf(stderr, "korvel: %s: %s; from now on a crash would lose the drawing\n",
                     path_.c_str(), failure_.c_str());
        return;
    }
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The syncer sleeps while everything is durable: it needs waking when
        // that ends, and for a key or a release, which cannot wait.
        wake = written_ == synced_ || (urgent && !urgent_);
        written_ += text.size();
        urgent_ = urgent_ || urgent;
    }
    if (wake && syncer_.joinable()) wake_.notify_one();
}

void JournalFile::SyncLoop() {
    auto last_sync = std::chrono::steady_clock::now() - kLazySync;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || written_ != synced_; });
        if (stopping_) return;
        wake_.wait_until(lock, last_sync + kLazySync, [this] { return stopping_ || urgent_; });
        if (stopping_) return;
        const uint64_t target = written_;
        urgent_ = false;
        lock.unlock();
        fdatasync(fd_);
        last_sync = std::chrono::steady_clock::now();
        lock.lock();
        synced_ = target;
    }
}

void JournalFile::StopSyncing() {
    if (!syncer_.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    syncer_.join();
}

void JournalFile::Remove() {
    StopSyncing();
    if (!path_.empty()) unlink(path_.c_str());
    path_.clear();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    failure_ = "removed";
}

// --- Journals of programs that are gone ---------------------------------------------

OrphanJournal::~OrphanJournal() {
    if (fd_ >= 0) close(fd_);
}

void OrphanJournal::Remove() {
    unlink(path_.c_str());
}

void OrphanJournal::MarkPlaying() {
    const size_t slash = path_.rfind('/');
    const std::string name = path_.substr(slash + 1);
    if (StartsWith(name, kPlayingPrefix)) return;
    const std::string playing = path_.substr(0, slash + 1) + kPlayingPrefix + name;
    // Where it cannot be renamed, a start that dies playing it dies again.
    if (rename(path_.c_str(), playing.c_str()) == 0) path_ = playing;
}

std::string OrphanJournal::Keep() {
    const size_t slash = path_.rfind('/');
    std::string name = path_.substr(slash + 1);
    if (StartsWith(name, kPlayingPrefix)) name.erase(0, std::strlen(kPlayingPrefix));
    const std::string kept = path_.substr(0, slash + 1) + kKeptPrefix + name;
    if (rename(path_.c_str(), kept.c_str()) != 0) return path_;
    path_ = kept;
    return kept;
}

std::vector<std::unique_ptr<OrphanJournal>> FindOrphanJournals(const std::string& folder) {
    struct Found {
        std::string path;
        struct timespec when;
        bool played_before;
    };
    std::vector<Found> found;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return {};
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string path = folder + "/" + name;
        const bool played_before = StartsWith(name, std::string(kPlayingPrefix) + kJournalPrefix) &&
                                   EndsWith(name, kJournalSuffix);
        const bool journal =
            played_before || (StartsWith(name, kJournalPrefix) && EndsWith(name, kJournalSuffix));
        if (!journal && !StartsWith(name, kMakingPrefix)) continue;
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (journal) {
            found.push_back({path, info.st_mtim, played_before});
            continue;
        }
        // One being made by a program that died before it was done: it has
        // no input yet, and no lock once its maker is gone.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && StillThere(fd, path)) unlink(path.c_str());
        close(fd);
    }
    closedir(dir);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.when.tv_sec != b.when.tv_sec) return a.when.tv_sec < b.when.tv_sec;
        if (a.when.tv_nsec != b.when.tv_nsec) return a.when.tv_nsec < b.when.tv_nsec;
        return a.path < b.path;
    });

    std::vector<std::unique_ptr<OrphanJournal>> orphans;
    for (const Found& candidate : found) {
        const int fd = open(candidate.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        std::string text;
        // A held lock is a program still running; a journal gone or replaced
        // meanwhile was dealt with by another start.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !StillThere(fd, candidate.path) ||
            !ReadAll(fd, &text)) {
            close(fd);
            continue;
        }
        orphans.push_back(std::make_unique<OrphanJournal>(fd, candidate.path, std::move(text),
                                                          candidate.played_before));
    }
    return orphans;
}

std::vector<std::string> RecoverOrphanJournals(const std::string& folder,
                                               const std::string& version,
                                               const ProgramEntry& program) {
    std::vector<std::string> lines;
    const std::string home = CurrentFolder();
    for (const auto& orphan : FindOrphanJournals(folder)) {
        // The session's files, and the recovery file, are in its own folder
        // when it is still there; else the current one has to do.
        Journal journal;
        std::string ignored;
        std::string session_folder = home;
        if (ParseJournal(orphan->text(), &journal, &ignored) && !journal.start.drawings.empty() &&
            chdir(journal.start.drawings.c_str()) == 0) {
            session_folder = CurrentFolder();
        }
        JournalReplayResult result;
        if (orphan->played_before()) {
            // A program that crashes playing it would crash at every start.
            result.reason = "the program stopped while playing it";
        } else {
            orphan->MarkPlaying();
            result = ReplayJournal(orphan->text(), version, program);
        }
        if (!home.empty() && chdir(home.c_str()) != 0) {
            // The folder the program started in has gone meanwhile; the
            // window carries on wherever it now is.
        }
        std::string kept;
        if (result.outcome == JournalReplayResult::kUnusable ||
            result.outcome == JournalReplayResult::kNotSaved) {
            kept = orphan->Keep();
        } else {
            orphan->Remove();
        }
        const bool elsewhere = RealFolder(session_folder) != RealFolder(home);
        const std::string line = RecoveryNotice(result, elsewhere ? session_folder : "", kept);
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}
