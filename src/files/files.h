// The File menu: saving and loading drawings, and the file picker that lists
// the drawing files of the current directory ten to a page.
#pragma once

#include "shell/datamodel.h"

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
