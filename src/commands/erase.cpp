// The Erase menu. Erasing only marks objects, so Unerase can bring them back
// until "Erase ALL & Cleanup" (or Cleanup) releases them; the questions whose
// answer destroys data are asked in the warning colours.
#include "commands/erase.h"

#include "engine/objops.h"
#include "platform/bgi.h"
#include "shell/objlist.h"
#include "shell/shell.h"
#include "ui/menu.h"

namespace {

constexpr int kEraseMenuIndex = 1;  // the Erase entry of the menu bar

const char* const eraseMenu[] = {
    "Erase ALL", "Erase ALL & Cleanup", "Erase Objects", "Help", "Done", nullptr};
const char* const eraseMenuSel = "SSSSS";
enum { kEraseAll = 0, kEraseAllCleanup = 1, kEraseObjects = 2, kHelp = 3 };

// Box-drawing characters are code page 437 bytes.
const char* const eraseHelp[] = {"   * ERASE HELP *",
                                 "Erase ALL -",
                                 " \xB3 Erase ALL Objects from",
                                 " \xB3 current drawing",
                                 "Erase ALL & Cleanup -",
                                 " \xB3 Erase ALL Objects from",
                                 " \xB3 current drawing and",
                                 " \xB3 free all backup memory",
                                 " \xB3 for Unerase storage",
                                 "Erase Objects -",
                                 " \xB3 Select objects to be",
                                 " \xB3 erased from drawing",
                                 "",
                                 "      [ OK ]",
                                 nullptr};

const char* const eraseVerify[] = {
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF", "\xB3 Erase \xB3", "\xB3  ALL  \xB3", "\xB3OBJECTS\xB3",
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9", "[ YES! ]",        "[CANCEL]",        nullptr};
const char* const eraseVerifySel = "NNNNNSS";
constexpr int kEraseVerifyYes = 5;

const char* const eraseCleanVerify[] = {"\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
                                        "\xB3** Erase ** \xB3",
                                        "\xB3"
                                        "ALL OBJECTS \xB3",
                                        "\xB3& CLEANUP   \xB3",
                                        "\xB3Unerase MEM \xB3",
                                        "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
                                        " [  YES!  ]",
                                        " [ CANCEL ]",
                                        nullptr};
const char* const eraseCleanVerifySel = "NNNNNNSS";
constexpr int kEraseCleanVerifyYes = 6;

// Asks a question that destroys data, in the warning colours.
int AskInWarningColours(const char* const* box, const char* selects) {
    SetErrorColors();
    const int answer = VertMenu(kEraseMenuIndex, box, selects, 1);
    SetStdMenuColors();
    return answer;
}

}  // namespace

void eraseAll(SYSINFO_TYPE* si) {
    const int answer = AskInWarningColours(eraseVerify, eraseVerifySel);
    if (answer != kEraseVerifyYes || si->TotalActiveObjects <= 0) return;
    for (int slot = 0; slot < si->TotalObjects; ++slot) {
        OBJECT_TYPE* ob = si->ObjectList[slot];
        if (ob != nullptr && ob->Operation != OP_ERASED) DeleteObject(ob);
    }
    si->TotalActiveObjects = 0;
}

void eraseAllCleanup(SYSINFO_TYPE* si) {
    const int answer = AskInWarningColours(eraseCleanVerify, eraseCleanVerifySel);
    if (answer != kEraseCleanVerifyYes) return;
    DestroyAllObjects();
    StatusLine("All Objects erased and memory freed", si->ErrorColor);
}

void eraseObjects(SYSINFO_TYPE* si) {
    for (;;) {
        if (si->TotalActiveObjects == 0) {
            StatusLine("NO OBJECTS to select", 15);
            break;
        }
        const int slot = SelectObject("to ERASE");
        if (slot < 0) break;
        OBJECT_TYPE* ob = si->ObjectList[slot];
        FrameObject(ob, 1);
        StatusLine("LEFT-Delete, RIGHT-Abort", 15);
        VIEW_COORD_TYPE where;
        int button = 0;
        GetPoint(nullptr, &where, &button, si->ShowMousePos);
        FrameObject(ob, 1);
        if (button == 0) {
            DeleteObject(ob);
            --si->TotalActiveObjects;
        }
        setcolor(si->ObjectColor);
    }
    RedrawDisplay(si->ObjectColor);
}

int EraseHandler(SYSINFO_TYPE* si) {
    for (;;) {
        const int result = VertMenu(kEraseMenuIndex, eraseMenu, eraseMenuSel, 1);
        switch (result) {
            case kEraseAll:
                if (si->TotalActiveObjects != 0) {
                    eraseAll(si);
                } else {
                    noObjects("to erase", si->ErrorColor);
                }
                return result;
            case kEraseAllCleanup:
                if (si->TotalObjects != 0) {
                    eraseAllCleanup(si);
                } else {
                    noObjects("to erase/cleanup", si->ErrorColor);
                }
                return result;
            case kEraseObjects:
                if (si->TotalActiveObjects != 0) {
                    eraseObjects(si);
                } else {
                    noObjects("to erase", si->ErrorColor);
                }
                return result;
            case kHelp:
                VertMenu(kEraseMenuIndex, eraseHelp, nullptr, 0);
                break;
            default:
                return result;
        }
    }
}
