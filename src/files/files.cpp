// The File menu, the file picker and the directory listing behind it.
#include "files/files.h"

#include <cstdio>
#include <cstring>

#include "files/file.h"
#include "platform/dosdir.h"
#include "platform/heap.h"
#include "shell/objlist.h"
#include "ui/menu.h"

namespace {

constexpr int kFileMenuIndex = 3;  // the File entry of the menu bar
constexpr int kCentred = -1;
constexpr int kCancelled = -2;
constexpr int kNameInputLength = 20;
constexpr size_t kNameBlockBytes = 15;

// Picker rows.
constexpr int kPickerRows = 16;
constexpr int kPromptRow = 0;
constexpr int kPrevPageRow = 2;
constexpr int kFirstNameRow = 3;
constexpr int kNamesPerPage = 10;
constexpr int kNextPageRow = 13;
constexpr int kNewNameRow = 15;

const char* const fileMenu[] = {"Save", "Load", "Help", "Done", nullptr};
const char* const fileMenuSel = "SSSS";
enum { kSave = 0, kLoad = 1, kHelp = 2 };

const char* const helpFileMenu[] = {" * FILE HELP *",
                                    "",
                                    " Load -",
                                    "    Retrieve",
                                    "    drawing file",
                                    "",
                                    " Save -",
                                    "    Write this",
                                    "",
                                    "    drawing to",
                                    "    a file",
                                    "",
                                    "   [ OK ]",
                                    nullptr};

const char* const fileLoadMenu[] = {"Objects Exist!", "",        " Overwrite",
                                    " Merge",         " Cancel", nullptr};
const char* const fileLoadMenuSel = "NNSSS";
enum { kOverwrite = 2, kMerge = 3 };

const char* const kBlankRow = " ";
const char* const kPrevPage = "   [prev  page]";
const char* const kNextPage = "   [next  page]";
const char* const kNewName = " [enter new name] ";

// Long enough for any name a directory can hold, so a picked name is never cut.
char fname[260];

char** fileList = nullptr;
int fileListCapacity = 0;  // references the array can hold; it only grows
int files = 0;

const char* filelist[kPickerRows + 1];
char filesel[kPickerRows + 1];

bool GrowFileList() {
    if (files < fileListCapacity) return true;
    void* grown = farrealloc(fileList, (fileListCapacity + 1) * sizeof(char*));
    if (grown == nullptr) return false;
    fileList = static_cast<char**>(grown);
    ++fileListCapacity;
    return true;
}

// A name block holds at least the classic 14 characters and the whole name when
// it is longer, so long names are listed and opened as they are.
char* CopyName(const char* name) {
    const size_t length = std::strlen(name);
    const size_t bytes = length + 1 > kNameBlockBytes ? length + 1 : kNameBlockBytes;
    char* block = static_cast<char*>(farmalloc(bytes));
    if (block != nullptr) std::memcpy(block, name, length + 1);
    return block;
}

void ShowPage(int page, int numfiles) {
    const int first = page * kNamesPerPage;
    for (int row = 0; row < kNamesPerPage; ++row) {
        const int index = first + row;
        const bool named = index < numfiles;
        filelist[kFirstNameRow + row] = named ? fileList[index] : kBlankRow;
        filesel[kFirstNameRow + row] = named ? 'S' : 'N';
    }
    filesel[kPrevPageRow] = page > 0 ? 'S' : 'N';
    filesel[kNextPageRow] = first + kNamesPerPage < numfiles ? 'S' : 'N';
}

// The typed name, or null for an empty answer.
char* AskNewName(SYSINFO_TYPE* si) {
    StatusLineGet("New filename: ", fname, si->MenuColor, si->MenuBkColor, kNameInputLength);
    if (fname[0] != '\0') return fname;
    StatusLine("Cancel filename input", si->MenuColor);
    return nullptr;
}

char* RunPicker(const char* prompt, int numfiles, SYSINFO_TYPE* si) {
    filelist[kPromptRow] = prompt;
    filelist[kPrevPageRow] = kPrevPage;
    filelist[kNextPageRow] = kNextPage;
    filelist[kNewNameRow] = kNewName;
    filesel[kNewNameRow] = 'S';
    int page = 0;
    ShowPage(page, numfiles);
    for (;;) {
        const int row = VertMenu(kCentred, filelist, filesel, 1);
        if (row == kNewNameRow) return AskNewName(si);
        if (row >= kFirstNameRow && row < kFirstNameRow + kNamesPerPage) {
            std::snprintf(fname, sizeof fname, "%s", filelist[row]);
            return fname;
        }
        if (row == kNextPageRow) {
            ShowPage(++page, numfiles);
        } else if (row == kPrevPageRow) {
            ShowPage(--page, numfiles);
        } else if (row == kCancelled) {
            StatusLine("Cancel filename input", si->MenuColor);
            return nullptr;
        }
    }
}

// The name as the program stores it: upper case, ".CAD" when it has no dot.
void DrawingFileName(const char* picked, char* name, size_t size) {
    size_t i = 0;
    for (; picked[i] != '\0' && i + 1 < size; ++i) {
        const char c = picked[i];
        name[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    name[i] = '\0';
    if (std::strchr(name, '.') == nullptr && i + 4 < size) std::strcat(name, ".CAD");
}

void ShowNamed(const char* text, const char* name, int color) {
    char message[sizeof fname + 40];
    std::snprintf(message, sizeof message, "%s%s", text, name);
    StatusLine(message, color);
}

}  // namespace

char** DirectoryList(const char* path, int* filecount) {
    if (files > 0) FreeDirectoryList();
    *filecount = 0;
    ffblk search;
    for (int found = findfirst(path, &search, 0); found == 0; found = findnext(&search)) {
        if (!GrowFileList()) break;
        char* name = CopyName(search.ff_name);
        if (name == nullptr) break;
        fileList[files++] = name;
    }
    findclose(&search);
    *filecount = files;
    return fileList;
}

void FreeDirectoryList() {
    for (int i = 0; i < files; ++i) {
        farfree(fileList[i]);
        fileList[i] = nullptr;
    }
    files = 0;
}

char* GetFilename(const char* path, const char* prompt, SYSINFO_TYPE* si) {
    for (int row = 0; row < kPickerRows; ++row) {
        filelist[row] = kBlankRow;
        filesel[row] = 'N';
    }
    filelist[kPickerRows] = nullptr;
    filesel[kPickerRows] = '\0';
    int numfiles = 0;
    DirectoryList(path, &numfiles);
    char* result = numfiles == 0 ? AskNewName(si) : RunPicker(prompt, numfiles, si);
    FreeDirectoryList();
    return result;
}

void fileSave(SYSINFO_TYPE* si) {
    if (si->TotalActiveObjects == 0) {
        StatusLine("No objects to save", si->ErrorColor);
        return;
    }
    const char* picked = GetFilename("*.CAD", "Save filename?", si);
    if (picked == nullptr) return;
    char name[sizeof fname + 4];
    DrawingFileName(picked, name, sizeof name);
    DosFile* file = DosOpenWrite(name);
    if (file == nullptr) {
        ShowNamed("File error, can't create: ", name, si->ErrorColor);
        AudioError();
        return;
    }
    ShowNamed("Writing CAD file ", name, si->MenuColor);
    WriteObjectFile(file, si);
    AudioSelect();
}

void fileLoad(SYSINFO_TYPE* si) {
    if (si->TotalActiveObjects != 0) {
        const int answer = VertMenu(kFileMenuIndex, fileLoadMenu, fileLoadMenuSel, 1);
        if (answer == kOverwrite) {
            DestroyAllObjects();
        } else if (answer != kMerge) {
            return;
        }
    }
    // Nothing on the screen: erased objects kept for un-erasing go now.
    if (si->TotalActiveObjects == 0) DestroyAllObjects();
    const char* picked = GetFilename("*.CAD", "Load Filename ?", si);
    if (picked == nullptr) return;
    char name[sizeof fname + 4];
    DrawingFileName(picked, name, sizeof name);
    DosFile* file = DosOpenRead(name);
    if (file == nullptr) {
        ShowNamed("File error, can't read: ", name, si->ErrorColor);
        AudioError();
        return;
    }
    ShowNamed("Reading CAD file ", name, si->MenuColor);
    ReadObjectFile(file, si);
    AudioSelect();
}

int FileHandler(SYSINFO_TYPE* si) {
    int result;
    for (;;) {
        result = VertMenu(kFileMenuIndex, fileMenu, fileMenuSel, 1);
        if (result == kSave) {
            fileSave(si);
        } else if (result == kLoad) {
            fileLoad(si);
        } else if (result == kHelp) {
            VertMenu(kFileMenuIndex, helpFileMenu, nullptr, 0);
        } else {
            break;
        }
    }
    ClearStatusLine();
    return result;
}
