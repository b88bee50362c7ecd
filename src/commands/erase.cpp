// SPDX-License-Identifier: GPL-2.0-or-later
// The Erase menu. Erasing only marks objects, so Unerase can bring them back
// until "Erase ALL & Cleanup" (or Cleanup) releases them; the questions whose
// answer destroys data are asked in the warning colours.
#include "commands/erase.h"

#include "commands/guards.h"
#include "engine/objops.h"
#include "platform/bgi.h"
#include "platform/cp437.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

const char* const eraseHelp[] = {"   * ERASE HELP *",
                                 "Erase ALL -",
                                 " │ Erase ALL Objects from"_cp437,
                                 " │ current drawing"_cp437,
                                 "Erase ALL & Cleanup -",
                                 " │ Erase ALL Objects from"_cp437,
                                 " │ current drawing and"_cp437,
                                 " │ free all backup memory"_cp437,
                                 " │ for Unerase storage"_cp437,
                                 "Erase Objects -",
                                 " │ Select objects to be"_cp437,
                                 " │ erased from drawing"_cp437,
                                 "",
                                 "      [ OK ]",
                                 nullptr};

void HelpEntry(SYSINFO_TYPE*) {
    VertMenu(MENU_ERASE, eraseHelp, nullptr, 0);
}

// Erasing closes the menu; only Help returns to it.
constexpr EntryRule kEraseEntries[] = {
    {"Erase ALL", Guard::kActiveObjects, "to erase", eraseAll, true},
    {"Erase ALL & Cleanup", Guard::kAnySlot, "to erase/cleanup", eraseAllCleanup, true},
    {"Erase Objects", Guard::kActiveObjects, "to erase", eraseObjects, true},
    {"Help", Guard::kNone, nullptr, HelpEntry},
    {"Done", Guard::kNone, nullptr, nullptr},
};
// The menu rows are built from kEraseEntries, so row order follows the entry order.
constexpr auto eraseMenu = MenuOfEntries(kEraseEntries);

constexpr const char* kEraseYes = "[ YES! ]";
constexpr MenuTable eraseVerify({{"┌───────┐"_cp437, 'N'},
                                 {"│ Erase │"_cp437, 'N'},
                                 {"│  ALL  │"_cp437, 'N'},
                                 {"│OBJECTS│"_cp437, 'N'},
                                 {"└───────┘"_cp437, 'N'},
                                 {kEraseYes, 'S'},
                                 {"[CANCEL]", 'S'}});
// Any other answer, including CANCEL or a dismissal, leaves without erasing.
constexpr int kEraseVerifyYes = eraseVerify.RowOf(kEraseYes);

constexpr const char* kEraseCleanYes = " [  YES!  ]";
constexpr MenuTable eraseCleanVerify({{"┌────────────┐"_cp437, 'N'},
                                      {"│** Erase ** │"_cp437, 'N'},
                                      {"│ALL OBJECTS │"_cp437, 'N'},
                                      {"│& CLEANUP   │"_cp437, 'N'},
                                      {"│Unerase MEM │"_cp437, 'N'},
                                      {"└────────────┘"_cp437, 'N'},
                                      {kEraseCleanYes, 'S'},
                                      {" [ CANCEL ]", 'S'}});
constexpr int kEraseCleanVerifyYes = eraseCleanVerify.RowOf(kEraseCleanYes);

// Asks a question that destroys data, in the warning colours.
template <size_t N>
int AskInWarningColours(const MenuTable<N>& box) {
    SetErrorColors();
    const int answer = VertMenu(MENU_ERASE, box.items, box.selects, 1);
    // Standard colours are restored right after the answer, so later menus are not drawn in the
    // warning set.
    SetStdMenuColors();
    return answer;
}

}  // namespace

void eraseAll(SYSINFO_TYPE* si) {
    const int answer = AskInWarningColours(eraseVerify);
    // Even after YES, nothing is done when no object is active.
    if (answer != kEraseVerifyYes || si->TotalActiveObjects <= 0) return;
    // Every slot up to TotalObjects is walked. Empty slots and already-erased objects are skipped.
    for (int slot = 0; slot < si->TotalObjects; ++slot) {
        OBJECT_TYPE* ob = si->ObjectList[slot];
        if (ob != nullptr && ob->Operation != OP_ERASED) DeleteObject(ob);
    }
    // TotalObjects is left as it is, so the erased slots are still counted and can be brought
    // back.
    si->TotalActiveObjects = 0;
}

void eraseAllCleanup(SYSINFO_TYPE* si) {
    const int answer = AskInWarningColours(eraseCleanVerify);
    if (answer != kEraseCleanVerifyYes) return;
    // Unlike eraseAll, this needs no active object: its guard only requires some slot to be in
    // use.
    DestroyAllObjects();
    StatusLine("All Objects erased and memory freed", si->ErrorColor);
}

void eraseObjects(SYSINFO_TYPE* si) {
    for (;;) {
        // The count is checked on every pass, so the loop stops once the last active object is
        // erased.
        if (si->TotalActiveObjects == 0) {
            StatusLine("NO OBJECTS to select", 15);
            break;
        }
        const int slot = SelectObject("to ERASE");
        if (slot < 0) break;
        OBJECT_TYPE* ob = si->ObjectList[slot];
        // The frame is drawn before the prompt and drawn again with the same arguments once a
        // button has been read.
        FrameObject(ob, 1);
        StatusLine("LEFT-Delete, RIGHT-Abort", 15);
        VIEW_COORD_TYPE where;
        int button = 0;
        GetPoint(nullptr, &where, &button, si->ShowMousePos);
        FrameObject(ob, 1);
        if (button == LEFT_BUTTON) {
            DeleteObject(ob);
            // The active count is kept in step by hand with each deletion made here.
            --si->TotalActiveObjects;
        }
        setcolor(si->ObjectColor);
    }
    // The display is redrawn once, after the selection loop ends.
    RedrawDisplay(si->ObjectColor);
}

int EraseHandler(SYSINFO_TYPE* si) {
    for (;;) {
        const int result = VertMenu(MENU_ERASE, eraseMenu.items, eraseMenu.selects, 1);
        // When EntryOf finds no entry for the result, that result goes back to the caller.
        const EntryRule* entry = EntryOf(kEraseEntries, result);
        if (entry == nullptr) return result;
        RunGuarded(si, *entry);
        // Entries marked to close the menu return after running, whether or not their guard held.
        if (entry->closesMenu) return result;
    }
}
