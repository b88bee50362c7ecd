// SPDX-License-Identifier: GPL-2.0-or-later
// Where a user's files live on a desktop (the XDG base and user directories),
// and the drawings folder the window program works in.
#pragma once

#include <string>

// The user's documents folder: XDG_DOCUMENTS_DIR from user-dirs.dirs (in
// XDG_CONFIG_HOME, by default ~/.config), else ~/Documents. Empty without a
// home folder.
std::string UserDocumentsFolder();

// The user's folder for state that outlives a run: XDG_STATE_HOME, by default
// ~/.local/state. Empty without a home folder.
std::string UserStateFolder();

// The current directory, absolute; empty when it cannot be told.
std::string CurrentFolder();

// Makes folder the current directory. When it does not exist yet it is made
// (with its parents), and every file of samples_folder (if that exists) is
// copied into it; a file of the same name is never replaced. False, with the
// reason in *error, when the folder cannot be made or entered.
bool EnterDrawingsFolder(const std::string& folder, const std::string& samples_folder,
                         std::string* error);

// The installed sample drawings: share/korvel/samples beside the program's
// own bin folder, else the folder the build was configured to install to.
std::string InstalledSamplesFolder(const std::string& configured);
