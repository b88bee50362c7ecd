// SPDX-License-Identifier: GPL-2.0-or-later
// The File menu, the file picker and the directory listing behind it.
#include "files/files.h"

#include <cstdio>
#include <cstring>

#include "files/file.h"
#include "platform/dosdir.h"
#include "platform/heap.h"
#include "shell/objlist.h"
#include "ui/menu.h"

FILES_STATE_TYPE filePicker;

namespace {

constexpr int kNameInputLength = 20;
constexpr size_t kNameBlockBytes = 15;

constexpr MenuTable fileMenu({{"Save", 'S'}, {"Load", 'S'}, {"Help", 'S'}, {"Done", 'S'}});
constexpr int kSave = fileMenu.RowOf("Save");
constexpr int kLoad = fileMenu.RowOf("Load");
constexpr int kHelp = fileMenu.RowOf("Help");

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

constexpr MenuTable fileLoadMenu(
    {{"Objects Exist!", 'N'}, {"", 'N'}, {" Overwrite", 'S'}, {" Merge", 'S'}, {" Cancel", 'S'}});
constexpr int kOverwrite = fileLoadMenu.RowOf(" Overwrite");
constexpr int kMerge = fileLoadMenu.RowOf(" Merge");

const char* const kBlankRow = " ";
const char* const kPrevPage = "   [prev  page]";
const char* const kNextPage = "   [next  page]";
const char* const kNewName = " [enter new name] ";

bool GrowFileList() {
    FILES_STATE_TYPE::Listing& listing = filePicker.listing;
    if (listing.files < listing.capacity) return true;
    void* grown = farrealloc(listing.fileList, (listing.capacity + 1) * sizeof(char*));
    if (grown == nullptr) return false;
    listing.fileList = static_cast<char**>(grown);
    ++listing.capacity;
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
        filePicker.filelist[kFirstNameRow + row] =
            named ? filePicker.listing.fileList[index] : kBlankRow;
        filePicker.filesel[kFirstNameRow + row] = named ? 'S' : 'N';
    }
    filePicker.filesel[kPrevPageRow] = page > 0 ? 'S' : 'N';
    filePicker.filesel[kNextPageRow] = first + kNamesPerPage < numfiles ? 'S' : 'N';
}

// The typed name, or null for an empty answer.
char* AskNewName(SYSINFO_TYPE* si) {
    StatusLineGet("New filename: ", filePicker.fname, si->MenuColor, si->MenuBkColor,
                  kNameInputLength);
    if (filePicker.fname[0] != '\0') return filePicker.fname;
    StatusLine("Cancel filename input", si->MenuColor);
    return nullptr;
}

char* RunPicker(const char* prompt, int numfiles, SYSINFO_TYPE* si) {
    filePicker.filelist[kPromptRow] = prompt;
    filePicker.filelist[kPrevPageRow] = kPrevPage;
    filePicker.filelist[kNextPageRow] = kNextPage;
    filePicker.filelist[kNewNameRow] = kNewName;
    filePicker.filesel[kNewNameRow] = 'S';
    int page = 0;
    ShowPage(page, numfiles);
    for (;;) {
        const int row = VertMenu(MENU_CENTRED, filePicker.filelist, filePicker.filesel, 1);
        if (row == kNewNameRow) return AskNewName(si);
        if (row >= kFirstNameRow && row < kFirstNameRow + kNamesPerPage) {
            std::snprintf(filePicker.fname, sizeof filePicker.fname, "%s",
                          filePicker.filelist[row]);
            return filePicker.fname;
        }
        if (row == kNextPageRow) {
            ShowPage(++page, numfiles);
        } else if (row == kPrevPageRow) {
            ShowPage(--page, numfiles);
        } else if (row == MENU_CANCELLED) {
            StatusLine("Cancel filename input", si->MenuColor);
            return nullptr;
        }
    }
}

// True when name is spelt exactly as a file of the current listing.
bool NamesAListedFile(const char* name) {
    const FILES_STATE_TYPE::Listing& listing = filePicker.listing;
    for (int i = 0; i < listing.files; ++i) {
        if (std::strcmp(listing.fileList[i], name) == 0) return true;
    }
    return false;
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

// The file the picker's answer names. Names of other files are made the
// program's way (upper case, ".CAD" added), and then open a file whose name
// differs only in case; but a listed file is opened as it is spelt, or of two
// names that differ only in case the other would be opened or replaced.
void ChosenFileName(const char* picked, char* name, size_t size) {
    if (filePicker.fnameListed) {
        std::snprintf(name, size, "%s", picked);
    } else {
        DrawingFileName(picked, name, size);
    }
}

// Reads the file into a list of its own while the drawing is set aside: the
// reader takes its slots from si's list (GetObjectIndex), so that list is
// empty while it reads and the drawing's own is put back afterwards.
READ_RESULT ReadApart(DosFile* file, SYSINFO_TYPE* si, SYSINFO_TYPE* incoming) {
    const SYSINFO_TYPE drawing = *si;
    si->ObjectList = nullptr;
    si->TotalObjects = 0;
    si->TotalActiveObjects = 0;
    const READ_RESULT result = ReadDrawingFile(file, si);
    *incoming = *si;
    si->ObjectList = drawing.ObjectList;
    si->TotalObjects = drawing.TotalObjects;
    si->TotalActiveObjects = drawing.TotalActiveObjects;
    return result;
}

void ShowNamed(const char* text, const char* name, int color) {
    char message[sizeof filePicker.fname + 40];
    std::snprintf(message, sizeof message, "%s%s", text, name);
    StatusLine(message, color);
}

}  // namespace

void ResetFiles() {
    FreeDirectoryList();
    farfree(filePicker.listing.fileList);
    filePicker = FILES_STATE_TYPE{};
}

char** DirectoryList(const char* path, int* filecount) {
    if (filePicker.listing.files > 0) FreeDirectoryList();
    *filecount = 0;
    ffblk search;
    for (int found = findfirst(path, &search, 0); found == 0; found = findnext(&search)) {
        if (!GrowFileList()) break;
        char* name = CopyName(search.ff_name);
        if (name == nullptr) break;
        filePicker.listing.fileList[filePicker.listing.files++] = name;
    }
    findclose(&search);
    *filecount = filePicker.listing.files;
    return filePicker.listing.fileList;
}

void FreeDirectoryList() {
    for (int i = 0; i < filePicker.listing.files; ++i) {
        farfree(filePicker.listing.fileList[i]);
        filePicker.listing.fileList[i] = nullptr;
    }
    filePicker.listing.files = 0;
}

char* GetFilename(const char* path, const char* prompt, SYSINFO_TYPE* si) {
    for (int row = 0; row < kPickerRows; ++row) {
        filePicker.filelist[row] = kBlankRow;
        filePicker.filesel[row] = 'N';
    }
    filePicker.filelist[kPickerRows] = nullptr;
    filePicker.filesel[kPickerRows] = '\0';
    int numfiles = 0;
    DirectoryList(path, &numfiles);
    char* result = numfiles == 0 ? AskNewName(si) : RunPicker(prompt, numfiles, si);
    filePicker.fnameListed = result != nullptr && NamesAListedFile(result);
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
    char name[sizeof filePicker.fname + 4];
    ChosenFileName(picked, name, sizeof name);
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
    // Nothing is destroyed before the file has been read whole: the answer is
    // only noted here.
    bool merge = false;
    if (si->TotalActiveObjects != 0) {
        const int answer = VertMenu(MENU_FILE, fileLoadMenu.items, fileLoadMenu.selects, 1);
        if (answer == kMerge) {
            merge = true;
        } else if (answer != kOverwrite) {
            return;
        }
    }
    const char* picked = GetFilename("*.CAD", "Load Filename ?", si);
    if (picked == nullptr) return;
    char name[sizeof filePicker.fname + 4];
    ChosenFileName(picked, name, sizeof name);
    DosFile* file = DosOpenRead(name);
    if (file == nullptr) {
        ShowNamed("File error, can't read: ", name, si->ErrorColor);
        AudioError();
        return;
    }
    ShowNamed("Reading CAD file ", name, si->MenuColor);
    SYSINFO_TYPE incoming{};
    if (ReadApart(file, si, &incoming) == READ_WHOLE) {
        // With nothing on the screen the erased objects kept for un-erasing
        // go too, as with Overwrite.
        if (merge) {
            AdoptObjects(&incoming);
        } else {
            ReplaceObjects(&incoming);
        }
    }
    DiscardObjects(&incoming);
    RedrawDisplay(si->ObjectColor);
    AudioSelect();
}

int FileHandler(SYSINFO_TYPE* si) {
    int result;
    for (;;) {
        result = VertMenu(MENU_FILE, fileMenu.items, fileMenu.selects, 1);
        if (result == kSave) {
            fileSave(si);
        } else if (result == kLoad) {
            fileLoad(si);
        } else if (result == kHelp) {
            VertMenu(MENU_FILE, helpFileMenu, nullptr, 0);
        } else {
            break;
        }
    }
    ClearStatusLine();
    return result;
}
