// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/user_folders.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// getenv gives null for an unset variable, so unset and empty both come back as "" and callers
// treat them alike.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder() {
    return Environment("HOME");
}

// An absolute XDG_* variable, else home + fallback; empty without a home.
std::string XdgFolder(const char* variable, const char* fallback) {
    const std::string value = Environment(variable);
    // A relative XDG value is ignored as if unset; for example XDG_STATE_HOME="state" with
    // HOME=/home/u gives "/home/u/.local/state".
    if (!value.empty() && value[0] == '/') return value;
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + "/" + fallback;
}

// The value of KEY="..." in user-dirs.dirs, with $HOME expanded; empty when
// the line is missing or names no absolute folder.
std::string UserDirsEntry(const std::string& key) {
    // When the file cannot be opened, the first getline fails and the loop falls through to return
    // "".
    std::ifstream file(XdgFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    const std::string prefix = key + "=\"";
    std::string line;
    while (std::getline(file, line)) {
        // rfind with position 0 matches only at the start of the line; the first matching line
        // decides and later ones are never read.
        if (line.rfind(prefix, 0) != 0) continue;
        const size_t end = line.find('"', prefix.size());
        if (end == std::string::npos) return "";
        std::string value = line.substr(prefix.size(), end - prefix.size());
        // Only a leading $HOME is replaced; for example "$HOME/Docs" with HOME=/home/u becomes
        // "/home/u/Docs".
        if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
        return !value.empty() && value[0] == '/' ? value : "";
    }
    return "";
}

// The error_code overloads never throw: an unreadable source ends the loop at once, and a failed
// copy only skips that file. Subfolders are not entered, and skip_existing leaves any file already
// in `to` untouched.
void CopyNewFiles(const fs::path& from, const fs::path& to) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        if (!entry.is_regular_file(error)) continue;
        fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::skip_existing,
                      error);
    }
}

}  // namespace

std::string UserDocumentsFolder() {
    const std::string configured = UserDirsEntry("XDG_DOCUMENTS_DIR");
    if (!configured.empty()) return configured;
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + "/Documents";
}

std::string UserStateFolder() {
    return XdgFolder("XDG_STATE_HOME", ".local/state");
}

std::string CurrentFolder() {
    // With a null buffer and size 0, getcwd allocates the buffer itself, which is why it is freed;
    // free on null does nothing.
    char* folder = getcwd(nullptr, 0);
    std::string result = folder != nullptr ? folder : "";
    std::free(folder);
    return result;
}

bool EnterDrawingsFolder(const std::string& folder, const std::string& samples_folder,
                         std::string* error) {
    std::error_code failure;
    // Samples are copied only into a folder made just now, so an existing folder is never
    // refilled.
    if (!fs::exists(folder, failure)) {
        if (!fs::create_directories(folder, failure)) {
            *error = folder + ": " + failure.message();
            return false;
        }
        if (!samples_folder.empty()) CopyNewFiles(samples_folder, folder);
    }
    // chdir changes the directory for the whole process, so later relative paths resolve inside
    // the drawings folder.
    if (chdir(folder.c_str()) != 0) {
        *error = folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string InstalledSamplesFolder(const std::string& configured) {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Two parent_path calls step from the binary to its install prefix, e.g.
        // /usr/local/bin/korvel gives /usr/local/share/korvel/samples.
        const fs::path beside = program.parent_path().parent_path() / "share/korvel/samples";
        if (fs::is_directory(beside, error)) return beside.string();
    }
    return configured;
}
