// SPDX-License-Identifier: GPL-2.0-or-later
// Files for the program, on a POSIX host. DOS names ignore letter case and use
// backslashes; the host's names do neither, so every name the program gives is
// first matched against what the directories really hold.
#include "platform/dosdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/journal.h"
#include "platform/pc.h"

namespace {

constexpr int kAttribHidden = 0x02;
constexpr int kAttribSystem = 0x04;
constexpr int kAttribDirectory = 0x10;

unsigned char FoldCase(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

// Name order of a listing: letter case ignored, ties broken by the bytes, so
// the order never depends on the order the directory happens to hold them in.
bool NameBefore(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char fa = FoldCase(a[i]);
        const unsigned char fb = FoldCase(b[i]);
        if (fa != fb) return fa < fb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// DOS wildcard match without regard to case: '*' any run, '?' one character.
// A trailing ".*" also matches a name without an extension, as "*.*" does on DOS.
bool WildcardMatch(const char* pattern, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || FoldCase(static_cast<unsigned char>(*pattern)) ==
                                          FoldCase(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    if (std::strcmp(pattern, ".*") == 0) return true;
    return *pattern == '\0';
}

std::string DosToHost(const char* name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> DirectoryEntries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* handle = opendir(dir.empty() ? "." : dir.c_str());
    if (handle == nullptr) return names;
    while (const dirent* entry = readdir(handle)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(handle);
    std::sort(names.begin(), names.end(), NameBefore);
    return names;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The entry of dir whose name equals name ignoring case (the exact name when it
// exists; else the first in name order), or name itself when none does.
std::string MatchEntry(const std::string& dir, const std::string& name, bool want_directory) {
    if (Exists(JoinPath(dir, name))) return name;
    for (const std::string& entry : DirectoryEntries(dir)) {
        if (!SameIgnoringCase(entry, name)) continue;
        if (want_directory && !IsDirectory(JoinPath(dir, entry))) continue;
        return entry;
    }
    return name;
}

// The host path for a DOS name: backslashes become slashes and every part of
// the path that does not exist as written is matched ignoring letter case.
std::string ResolvePath(const char* dos_name) {
    const std::string path = DosToHost(dos_name);
    if (path.empty() || Exists(path)) return path;
    std::string resolved = path[0] == '/' ? "/" : "";
    size_t start = path[0] == '/' ? 1 : 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        const bool last = end == std::string::npos;
        if (last) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (!part.empty()) {
            const std::string match =
                (part == "." || part == "..") ? part : MatchEntry(resolved, part, !last);
            resolved = JoinPath(resolved, match);
        }
        if (last) break;
        start = end + 1;
    }
    return resolved;
}

void SplitPath(const std::string& path, std::string* dir, std::string* base) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        dir->clear();
        *base = path;
    } else {
        *dir = path.substr(0, slash + 1);
        *base = path.substr(slash + 1);
    }
}

struct Search {
    std::vector<std::string> names;
    size_t next = 0;
};

bool Listed(const std::string& dir, const std::string& name, int attrib) {
    if (name[0] == '.' && (attrib & kAttribHidden) == 0) return false;  // hidden on the host
    struct stat info;
    if (stat(JoinPath(dir, name).c_str(), &info) != 0) return false;
    if (S_ISREG(info.st_mode)) return true;
    if (S_ISDIR(info.st_mode)) return (attrib & kAttribDirectory) != 0;
    return (attrib & kAttribSystem) != 0;  // devices, sockets, pipes
}

int NextMatch(ffblk* block) {
    Search* search = static_cast<Search*>(block->ff_search);
    if (search == nullptr || search->next >= search->names.size()) {
        findclose(block);
        return -1;
    }
    const std::string& name = search->names[search->next++];
    std::snprintf(block->ff_name, sizeof block->ff_name, "%s", name.c_str());
    return 0;
}

}  // namespace

int findfirst(const char* pattern, ffblk* block, int attrib) {
    block->ff_name[0] = '\0';
    block->ff_search = nullptr;
    VirtualPC& pc = CurrentPC();
    Search* search = new Search;
    const JournalFileAnswer* answer =
        pc.replay != nullptr
            ? pc.replay->Answer(JournalFileAnswer::kList, pattern, pc.input_queries)
            : nullptr;
    if (answer != nullptr && answer->attrib == (attrib & 0xFF)) {
        search->names = answer->names;
    } else {
        std::string dir;
        std::string wildcard;
        SplitPath(DosToHost(pattern), &dir, &wildcard);
        if (!dir.empty()) dir = ResolvePath(dir.c_str());
        for (const std::string& name : DirectoryEntries(dir)) {
            if (WildcardMatch(wildcard.c_str(), name.c_str()) && Listed(dir, name, attrib)) {
                search->names.push_back(name);
            }
        }
    }
    if (pc.journal != nullptr) pc.journal->Listed(pc.input_queries, pattern, attrib, search->names);
    block->ff_search = search;
    return NextMatch(block);
}

int findnext(ffblk* block) {
    return NextMatch(block);
}

void findclose(ffblk* block) {
    delete static_cast<Search*>(block->ff_search);
    block->ff_search = nullptr;
}

struct DosFile {
    std::FILE* stream = nullptr;  // null for bytes in memory
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    size_t position = 0;
    bool writing = false;
    bool failed = false;
    bool replace = true;  // false: never put the file over an existing one
    std::string target;   // where the file goes when it is complete
    std::string temp;     // the file being written

    std::string owned;              // bytes this stream holds itself (a replayed read)
    std::string* memory = nullptr;  // a write stream into memory
    int replayed_close = 0;         // what closing a replayed write stream gives

    // A stream of a session that keeps a journal: what it came to is written
    // down when it is closed, under the name the program gave.
    JournalRecorder* journal = nullptr;
    uint64_t journal_query = 0;
    std::string journal_name;
    std::string read_bytes;  // a read stream: every byte the program got
};

namespace {

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

DosFile* OpenForWriting(const char* name, bool replace) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    std::string target = ResolvePath(name);
    mode_t mode = NewFileMode();
    struct stat info;
    if (stat(target.c_str(), &info) == 0) {
        // An existing file that could not be opened for writing is not replaced
        // behind the user's back, and a directory is never a drawing.
        if (!replace || !S_ISREG(info.st_mode) || access(target.c_str(), W_OK) != 0) {
            return nullptr;
        }
        mode = info.st_mode & 07777;
        if (char* real = realpath(target.c_str(), nullptr)) {  // write beside a linked file
            target = real;
            std::free(real);
        }
    }
    std::string dir;
    std::string base;
    SplitPath(target, &dir, &base);
    if (base.empty()) return nullptr;
    std::string temp = dir + "." + base + ".XXXXXX";
    std::vector<char> temp_name(temp.begin(), temp.end());
    temp_name.push_back('\0');
    const int fd = mkstemp(temp_name.data());
    if (fd < 0) return nullptr;
    fchmod(fd, mode);
    std::FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        close(fd);
        unlink(temp_name.data());
        return nullptr;
    }
    DosFile* file = new DosFile;
    file->stream = stream;
    file->writing = true;
    file->replace = replace;
    file->target = target;
    file->temp = temp_name.data();
    return file;
}

void SyncDirectoryOf(const std::string& path) {
    std::string dir;
    std::string base;
    SplitPath(path, &dir, &base);
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

bool PutInPlace(const DosFile* file) {
    if (file->replace) return rename(file->temp.c_str(), file->target.c_str()) == 0;
    if (Exists(ResolvePath(file->target.c_str()))) return false;
    if (link(file->temp.c_str(), file->target.c_str()) == 0) {
        unlink(file->temp.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // File systems without hard links: the check above has to do.
    return rename(file->temp.c_str(), file->target.c_str()) == 0;
}

int FinishWriting(DosFile* file) {
    bool ok = !file->failed;
    if (std::fflush(file->stream) != 0 || std::ferror(file->stream)) ok = false;
    if (ok && fsync(fileno(file->stream)) != 0) ok = false;
    if (std::fclose(file->stream) != 0) ok = false;
    if (ok) ok = PutInPlace(file);
    if (!ok) {
        unlink(file->temp.c_str());
        return -1;
    }
    SyncDirectoryOf(file->target);
    return 0;
}

DosFile* OpenForReading(const char* name) {
    const std::string path = ResolvePath(name);
    // Opening a pipe waits for a writer, a device may never answer: open
    // without waiting, and keep the file only when it is a regular one.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        close(fd);
        return nullptr;
    }
    DosFile* file = new DosFile;
    file->stream = stream;
    return file;
}

// A write stream of a replayed session: it goes nowhere, and closing it gives
// what closing it gave then.
DosFile* OpenReplayedWrite(VirtualPC& pc, const char* name, bool replace) {
    const JournalFileAnswer* answer = pc.replay->Answer(
        replace ? JournalFileAnswer::kWrite : JournalFileAnswer::kWriteNew, name, pc.input_queries);
    if (answer != nullptr && !answer->yes) return nullptr;
    DosFile* file = new DosFile;
    file->writing = true;
    file->replace = replace;
    file->replayed_close = answer != nullptr && !answer->written ? -1 : 0;
    return file;
}

DosFile* OpenForWritingAndNote(const char* name, bool replace) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    VirtualPC& pc = CurrentPC();
    if (pc.replay != nullptr) return OpenReplayedWrite(pc, name, replace);
    DosFile* file = OpenForWriting(name, replace);
    if (pc.journal != nullptr) {
        if (file == nullptr) {
            pc.journal->Wrote(pc.input_queries, name, !replace, false, false);
        } else {
            file->journal = pc.journal;
            file->journal_query = pc.input_queries;
            file->journal_name = name;
        }
    }
    return file;
}

}  // namespace

DosFile* DosOpenRead(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    VirtualPC& pc = CurrentPC();
    if (pc.replay != nullptr) {
        if (const JournalFileAnswer* answer =
                pc.replay->Answer(JournalFileAnswer::kRead, name, pc.input_queries)) {
            if (!answer->yes) return nullptr;
            DosFile* file = new DosFile;
            file->owned = answer->bytes;
            file->bytes = reinterpret_cast<const unsigned char*>(file->owned.data());
            file->size = file->owned.size();
            return file;
        }
    }
    DosFile* file = OpenForReading(name);
    if (pc.journal != nullptr) {
        if (file == nullptr) {
            pc.journal->Read(pc.input_queries, name, false, {});
        } else {
            file->journal = pc.journal;
            file->journal_query = pc.input_queries;
            file->journal_name = name;
        }
    }
    return file;
}

DosFile* DosOpenBytes(const void* bytes, size_t size) {
    DosFile* file = new DosFile;
    file->bytes = static_cast<const unsigned char*>(bytes);
    file->size = bytes != nullptr ? size : 0;
    return file;
}

DosFile* DosOpenMemoryWrite(std::string* bytes) {
    DosFile* file = new DosFile;
    file->writing = true;
    file->memory = bytes;
    return file;
}

DosFile* DosOpenWrite(const char* name) {
    return OpenForWritingAndNote(name, true);
}

DosFile* DosCreateNew(const char* name) {
    return OpenForWritingAndNote(name, false);
}

size_t DosRead(void* buffer, size_t item_size, size_t count, DosFile* file) {
    if (file == nullptr || file->writing || item_size == 0) return 0;
    if (file->stream != nullptr) {
        const size_t items = std::fread(buffer, item_size, count, file->stream);
        if (file->journal != nullptr)
            file->read_bytes.append(static_cast<const char*>(buffer), items * item_size);
        return items;
    }
    const size_t items = std::min(count, (file->size - file->position) / item_size);
    if (items > 0) std::memcpy(buffer, file->bytes + file->position, items * item_size);
    file->position += items * item_size;
    return items;
}

size_t DosWrite(const void* buffer, size_t item_size, size_t count, DosFile* file) {
    if (file == nullptr || !file->writing || file->failed || item_size == 0) return 0;
    long& left = CurrentPC().disk_bytes_left;
    size_t allowed = count;
    if (left >= 0) allowed = std::min(count, static_cast<size_t>(left) / item_size);
    size_t written = allowed;
    if (file->stream != nullptr) {
        written = std::fwrite(buffer, item_size, allowed, file->stream);
    } else if (file->memory != nullptr) {
        file->memory->append(static_cast<const char*>(buffer), allowed * item_size);
    }
    if (left >= 0) {
        left -= static_cast<long>(written * item_size);
        if (written < count && left > 0) left = 0;  // the disk fills up within the item
    }
    if (written < count) file->failed = true;
    return written;
}

int DosClose(DosFile* file) {
    if (file == nullptr) return 0;
    int result = 0;
    if (file->writing) {
        if (file->stream != nullptr) {
            result = FinishWriting(file);
        } else {
            result = file->failed ? -1 : file->replayed_close;
        }
        if (file->journal != nullptr) {
            file->journal->Wrote(file->journal_query, file->journal_name.c_str(), !file->replace,
                                 true, result == 0);
        }
    } else if (file->stream != nullptr) {
        std::fclose(file->stream);
        if (file->journal != nullptr) {
            file->journal->Read(file->journal_query, file->journal_name.c_str(), true,
                                file->read_bytes);
        }
    }
    delete file;
    return result;
}

bool DosFileExists(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    VirtualPC& pc = CurrentPC();
    if (pc.replay != nullptr) {
        if (const JournalFileAnswer* answer =
                pc.replay->Answer(JournalFileAnswer::kExists, name, pc.input_queries))
            return answer->yes;
    }
    const bool exists = Exists(ResolvePath(name));
    if (pc.journal != nullptr) pc.journal->Exists(pc.input_queries, name, exists);
    return exists;
}

void DosSetWriteLimit(long bytes) {
    CurrentPC().disk_bytes_left = bytes < 0 ? -1 : bytes;
}
