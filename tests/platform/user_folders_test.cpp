// SPDX-License-Identifier: GPL-2.0-or-later
// Where the window program keeps drawings: the user's documents folder as the
// desktop names it, and a drawings folder made on first start with the samples.
#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary home directory with HOME pointing at it and the XDG config and
// state variables unset; TearDown puts every variable and the working directory back before
// deleting that home.
class UserFolders : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/korvel-home-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home_ = pattern;
        // Saved before anything is overridden; Get returns "\x01" for an unset variable so Restore
        // can unset it again rather than set it to some value.
        saved_home_ = Get("HOME");
        saved_config_ = Get("XDG_CONFIG_HOME");
        saved_state_ = Get("XDG_STATE_HOME");
        // Saved because EnterDrawingsFolder changes the current directory, and TearDown must
        // return here before it removes home_.
        ASSERT_NE(getcwd(saved_cwd_, sizeof saved_cwd_), nullptr);
        setenv("HOME", home_.c_str(), 1);
        // With these unset, the folders fall back to places under HOME, such as
        // $HOME/.config/user-dirs.dirs and $HOME/.local/state.
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_STATE_HOME");
    }
    void TearDown() override {
        Restore("HOME", saved_home_);
        Restore("XDG_CONFIG_HOME", saved_config_);
        Restore("XDG_STATE_HOME", saved_state_);
        ASSERT_EQ(chdir(saved_cwd_), 0);
        fs::remove_all(home_);
    }
    static std::string Get(const char* name) {
        const char* value = std::getenv(name);
        // "\x01" marks an unset variable, so an empty value stays distinct from a missing one.
        return value != nullptr ? value : "\x01";
    }
    static void Restore(const char* name, const std::string& value) {
        if (value == "\x01") {
            unsetenv(name);
        } else {
            setenv(name, value.c_str(), 1);
        }
    }
    static void Write(const fs::path& path, const std::string& text) {
        // Missing parent folders are made first, so a file can be written anywhere under home_.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string home_;
    std::string saved_home_, saved_config_, saved_state_;
    char saved_cwd_[4096];
};

TEST_F(UserFolders, DocumentsFolderAsTheDesktopNamesIt) {
    // With no user-dirs.dirs at all, the documents folder is $HOME/Documents.
    EXPECT_EQ(UserDocumentsFolder(), home_ + "/Documents") << "without user-dirs.dirs";
    // The $HOME in the value must expand to home_, and the comment line and the desktop entry must
    // not be taken for the documents folder.
    Write(home_ + "/.config/user-dirs.dirs",
          "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
          "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(UserDocumentsFolder(), home_ + "/Dokumente");
    // Once XDG_CONFIG_HOME is set, its user-dirs.dirs wins over the one under .config, and an
    // absolute path is taken as written.
    Write(home_ + "/cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n");
    setenv("XDG_CONFIG_HOME", (home_ + "/cfg").c_str(), 1);
    EXPECT_EQ(UserDocumentsFolder(), "/srv/papers");
    // XDG_STATE_HOME is still unset, so the state folder falls back to under HOME.
    EXPECT_EQ(UserStateFolder(), home_ + "/.local/state");
}

TEST_F(UserFolders, AFolderMadeOnFirstStartGetsTheSamplesAndKeepsTheUsersFiles) {
    const fs::path samples = home_ + "/samples";
    Write(samples / "ZORBAX.CAD", "zorbax");
    Write(samples / "GOBLET.CAD", "goblet");
    const fs::path drawings = home_ + "/Documents/KORVEL";
    std::string error;
    ASSERT_TRUE(EnterDrawingsFolder(drawings.string(), samples.string(), &error)) << error;
    EXPECT_EQ(fs::current_path(), drawings);
    EXPECT_EQ(Read(drawings / "ZORBAX.CAD"), "zorbax");

    // The user changes one sample and removes the other: a later start keeps it so.
    Write(drawings / "ZORBAX.CAD", "mine");
    // The folder already exists on the second call, so the removed sample must not be copied back
    // and the changed one must not be overwritten.
    fs::remove(drawings / "GOBLET.CAD");
    ASSERT_TRUE(EnterDrawingsFolder(drawings.string(), samples.string(), &error)) << error;
    EXPECT_EQ(Read(drawings / "ZORBAX.CAD"), "mine");
    EXPECT_FALSE(fs::exists(drawings / "GOBLET.CAD"));
}

TEST_F(UserFolders, AFolderThatCannotBeMadeIsReported) {
    // A plain file where a parent folder should be makes the folder impossible to create, and the
    // error must name the path.
    Write(home_ + "/taken", "a file, not a folder");
    std::string error;
    EXPECT_FALSE(EnterDrawingsFolder(home_ + "/taken/KORVEL", "", &error));
    EXPECT_NE(error.find("taken/KORVEL"), std::string::npos) << error;
}

}  // namespace
