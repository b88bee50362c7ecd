// SPDX-License-Identifier: GPL-2.0-or-later
// The File menu: saving and loading drawings, and the file picker that lists
// the drawing files of the current directory ten to a page.
#pragma once

#include "base/datamodel.h"

// The picker's rows: a prompt, a blank, the page buttons around one page of
// names, a blank and the row for typing a new name.
constexpr int kPromptRow = 0;
constexpr int kPrevPageRow = kPromptRow + 2;
constexpr int kFirstNameRow = kPrevPageRow + 1;
constexpr int kNamesPerPage = 10;
constexpr int kNextPageRow = kFirstNameRow + kNamesPerPage;
constexpr int kNewNameRow = kNextPageRow + 2;
constexpr int kPickerRows = kNewNameRow + 1;

// The record of the File menu's module: the picked name, the directory
// listing behind the picker and the picker's rows.
struct FILES_STATE_TYPE {
    // Long enough for any name a directory can hold, so a picked name is never cut.
    char fname[260] = "";
    // fname is exactly the name of a listed file (a picked row, or a typed
    // name spelt as a listed one): it opens that file as it is.
    bool fnameListed = false;
    struct Listing {
        char** fileList = nullptr;  // one name block per file found
        int capacity = 0;           // references the array can hold; it only grows
        int files = 0;
    } listing;
    const char* filelist[kPickerRows + 1]{};
    char filesel[kPickerRows + 1]{};
};
extern FILES_STATE_TYPE filePicker;

// Releases the listing (the names and the array) and puts the record back.
void ResetFiles();

int FileHandler(SYSINFO_TYPE* si);  // the menu loop; returns the last menu result
void fileSave(SYSINFO_TYPE* si);
void fileLoad(SYSINFO_TYPE* si);

// Lets the user pick a file matching path or type a new name. The result points
// into a buffer that stays valid until the picker runs again; null on cancel.
char* GetFilename(const char* path, const char* prompt, SYSINFO_TYPE* si);

// The names matching path, sorted; *filecount gets their number. The array and
// the names belong to the listing: FreeDirectoryList releases the names (the
// array is kept for the next listing).
char** DirectoryList(const char* path, int* filecount);
void FreeDirectoryList();
