// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the korvel-replay program (a separate process, as the end-to-end tests
// want it) on a script, in a fresh temporary directory that is its current
// directory: drawing files and relative screenshot paths land there.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ReplayOptions {
    std::vector<std::string> args = {};  // extra options, e.g. {"--video", "cga"}
    bool screenshot = false;             // pass --screenshot and report the file
    // Files to create in the directory before the run: name and content.
    std::vector<std::pair<std::string, std::string>> files = {};
};

struct ReplayResult {
    int exit_code = -1;              // -1 when the process did not end normally
    std::string out;                 // standard output (the text console)
    std::string err;                 // standard error
    std::vector<std::string> trace;  // trace lines, "exit CODE" last
    std::string directory;           // where it ran (current directory); removed with the runner
    std::string screenshot;          // path of the final screenshot, when asked for

    // True when some trace line equals line.
    bool HasTrace(const std::string& line) const;
    // Status messages reported, in order (the TEXT of "status COLOUR TEXT").
    std::vector<std::string> Statuses() const;
};

class ReplayRunner {
  public:
    ReplayRunner();
    ~ReplayRunner();  // removes the temporary directories it made
    ReplayRunner(const ReplayRunner&) = delete;
    ReplayRunner& operator=(const ReplayRunner&) = delete;

    ReplayResult Run(const std::string& script_text, const ReplayOptions& options = {});

  private:
    std::vector<std::string> directories_;
};

// Shorthand for a single run whose directory is kept until the process ends.
ReplayResult RunReplay(const std::string& script_text, const ReplayOptions& options = {});

// Runs argv (argv[0] a path) in directory with standard input empty and standard
// output and error written to the two files; the exit status, or -1 when the
// program could not start or did not end normally.
int RunProcess(const std::vector<std::string>& argv, const std::string& directory,
               const std::string& out_path, const std::string& err_path);
