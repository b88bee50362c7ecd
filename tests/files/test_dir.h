// SPDX-License-Identifier: GPL-2.0-or-later
// A fresh, empty current directory for one test, removed afterwards.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class TestDirectory {
  public:
    // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array and not a
    // string literal.
    TestDirectory() {
        char pattern[] = "/tmp/korvel-files-XXXXXX";
        path_ = mkdtemp(pattern);
        // getcwd with a null buffer allocates one; it is copied into previous_ and then freed.
        char* previous = getcwd(nullptr, 0);
        previous_ = previous;
        std::free(previous);
        // Relative file names in the test now resolve inside the new directory, and the program
        // never runs anywhere else.
        if (chdir(path_.c_str()) != 0) std::abort();
    }
    ~TestDirectory() {
        // The previous directory comes back before removal, so later tests find relative paths
        // where they were before this one.
        if (chdir(previous_.c_str()) != 0) std::abort();
        std::error_code ignored;
        // The error_code form of remove_all does not throw, which matters because this runs in a
        // destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    // Copies are not allowed, since each copy would change directory back and remove the same tree
    // again.
    TestDirectory(const TestDirectory&) = delete;
    TestDirectory& operator=(const TestDirectory&) = delete;

    const std::string& path() const { return path_; }

    void Write(const std::string& name, const std::string& bytes) const {
        // The name is taken relative to the current directory, which is this directory while the
        // object lives.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const { return ReadPath(name); }
    // A file that cannot be opened yields an empty string, and callers test for that.
    static std::string ReadPath(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Every entry of the directory, hidden ones included, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        // Sorting makes the result comparable with a fixed expected list whatever order the
        // iterator gives.
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::string path_;
    std::string previous_;
};
