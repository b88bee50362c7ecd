// SPDX-License-Identifier: GPL-2.0-or-later
// A fresh, empty current directory for one run of the program, removed
// afterwards; the drawing files a run saves and loads live there.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class WorkDirectory {
  public:
    WorkDirectory() {
        char pattern[] = "/tmp/korvel-reliability-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        path_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~WorkDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
