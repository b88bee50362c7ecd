// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/replay_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef KORVEL_REPLAY
#error "KORVEL_REPLAY must name the korvel-replay program"
#endif

// posix_spawn hands this environment to the replay program unchanged.
extern char** environ;

namespace {

// Copies the file's bytes as they are; a file that cannot be opened gives an empty string.
std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Truncates any earlier content and writes in binary mode, so the script's bytes reach the program
// as given.
void WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// mkdtemp replaces the trailing XXXXXX in place, which is why the string's own buffer is passed;
// the empty string on failure is what Run checks for.
std::string MakeTempDirectory() {
    std::string base = (std::filesystem::temp_directory_path() / "korvel-replay-XXXXXX").string();
    if (mkdtemp(base.data()) == nullptr) return "";
    return base;
}

}  // namespace

int RunProcess(const std::vector<std::string>& argv, const std::string& directory,
               const std::string& out_path, const std::string& err_path) {
    // The file actions run in the child before the program starts: standard input from /dev/null
    // so a read never waits, standard output and error truncated into the two files, then a change
    // to directory.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    std::vector<char*> args;
    // posix_spawn takes a null-terminated char* array; the pointers point into argv, which
    // outlives the call.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // args[0] is taken as a path, with no PATH search.
    int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    // Retries only when a signal interrupts the wait; any other error ends with -1.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A child ended by a signal gives -1, the same as a failed spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ReplayResult::HasTrace(const std::string& line) const {
    for (const std::string& entry : trace)
        if (entry == line) return true;
    return false;
}

std::vector<std::string> ReplayResult::Statuses() const {
    std::vector<std::string> statuses;
    for (const std::string& entry : trace) {
        // Only lines that start with "status " count. The text starts after the first space at or
        // after offset 7, which ends the colour word: "status 12 Out of memory" gives "Out of
        // memory", and "status 12" alone gives "".
        if (entry.rfind("status ", 0) != 0) continue;
        size_t text = entry.find(' ', 7);
        statuses.push_back(text == std::string::npos ? "" : entry.substr(text + 1));
    }
    return statuses;
}

ReplayRunner::ReplayRunner() = default;

// Errors from remove_all are ignored, so a directory that is already gone does not stop the
// cleanup.
ReplayRunner::~ReplayRunner() {
    std::error_code ignored;
    for (const std::string& directory : directories_)
        std::filesystem::remove_all(directory, ignored);
}

ReplayResult ReplayRunner::Run(const std::string& script_text, const ReplayOptions& options) {
    ReplayResult result;
    // The run's own directory holds only what the test put there and what the
    // program makes; the script, trace and output sit beside it.
    std::string base = MakeTempDirectory();
    if (base.empty()) {
        result.err = "could not make a temporary directory";
        return result;
    }
    // The directory is recorded before anything is written, so the destructor removes it even when
    // the run goes wrong later.
    directories_.push_back(base);
    const std::string dir = base + "/";
    // Layout: script.txt, trace.txt, stdout.txt, stderr.txt and screenshot.png sit in base;
    // base/run is the program's current directory.
    result.directory = dir + "run";
    std::filesystem::create_directory(result.directory);
    WriteWhole(dir + "script.txt", script_text);
    for (const auto& [name, content] : options.files)
        WriteWhole(result.directory + "/" + name, content);

    // Order: the program, the trace option, the optional screenshot option, the caller's extra
    // arguments, and the script path last.
    std::vector<std::string> argv = {KORVEL_REPLAY, "--trace", dir + "trace.txt"};
    if (options.screenshot) {
        result.screenshot = dir + "screenshot.png";
        argv.insert(argv.end(), {"--screenshot", result.screenshot});
    }
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    argv.push_back(dir + "script.txt");

    result.exit_code = RunProcess(argv, result.directory, dir + "stdout.txt", dir + "stderr.txt");
    result.out = ReadWhole(dir + "stdout.txt");
    result.err = ReadWhole(dir + "stderr.txt");
    // When no trace file exists, the trace stays empty.
    std::istringstream trace(ReadWhole(dir + "trace.txt"));
    for (std::string line; std::getline(trace, line);) result.trace.push_back(line);
    return result;
}

ReplayResult RunReplay(const std::string& script_text, const ReplayOptions& options) {
    // All calls share one static runner, so every run's directory stays until the runner is
    // destroyed at exit.
    static ReplayRunner runner;  // directories go when the test program ends
    return runner.Run(script_text, options);
}
