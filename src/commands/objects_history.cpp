// SPDX-License-Identifier: GPL-2.0-or-later
// Objects/Undo, Unerase, Cleanup and Animate: the commands that work on the
// versions kept of each object rather than on its shape.
#include <cstdio>

#include "commands/objects.h"
#include "engine/objops.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "shell/objlist.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

// The cleanup pop-up has four answering rows, each compared below through a constant looked up
// from its text.
constexpr MenuTable objectCleanup({{" *   Clean Up   * ", 'N'},
                                   {"", 'N'},
                                   {"Free backup memory...", 'N'},
                                   {"      UNDO", 'S'},
                                   {"      ERASE", 'S'},
                                   {"  UNDO & ERASE", 'S'},
                                   {"     CANCEL", 'S'}});
constexpr int kCleanUndo = objectCleanup.RowOf("      UNDO");
constexpr int kCleanErase = objectCleanup.RowOf("      ERASE");
constexpr int kCleanBoth = objectCleanup.RowOf("  UNDO & ERASE");
constexpr int kCleanCancel = objectCleanup.RowOf("     CANCEL");

// This is the pause after each half of an animation cycle, in milliseconds, passed to delay.
constexpr unsigned kAnimationPause_ms = 50;

// A null slot, empty or freed, never counts as erased.
bool IsErased(const OBJECT_TYPE* ob) {
    return ob != nullptr && ob->Operation == OP_ERASED;
}

// Objects that take part in an animation: shown, with a previous version.
bool HasShownHistory(const OBJECT_TYPE* ob) {
    return ob != nullptr && ob->Operation != OP_ERASED && ob->Undo != nullptr;
}

int CountErased(const SYSINFO_TYPE* si) {
    int count = 0;
    // Scans every slot up to TotalObjects, skipping nulls.
    for (int i = 0; i < si->TotalObjects; ++i) count += IsErased(si->ObjectList[i]) ? 1 : 0;
    return count;
}

// Offers one erased object back; the user keeps it with the left button.
void OfferErasedObject(SYSINFO_TYPE* si, OBJECT_TYPE* ob) {
    // The object is marked as created so that it is drawn while it is offered. The two FrameObject
    // calls put the frame up and take it away again. A right click turns it back to erased and
    // draws it in the background colour. Any other button keeps it and counts it as active again.
    ob->Operation = OP_CREATE;
    DrawObject(ob, si->ObjectColor);
    FrameObject(ob, 0);
    VIEW_COORD_TYPE pos = {0, 0};
    int button = 0;
    GetPoint(nullptr, &pos, &button, si->ShowMousePos);
    FrameObject(ob, 0);
    if (button == RIGHT_BUTTON) {
        ob->Operation = OP_ERASED;
        DrawObject(ob, si->BkColor);
    } else {
        ++si->TotalActiveObjects;
    }
}

// Only the Undo field of each object is passed to DestroyObject. The result counts one for each
// object that had a previous version, not the number of versions freed.
int FreeUndoStorage(SYSINFO_TYPE* si) {
    int freed = 0;
    for (int i = 0; i < si->TotalObjects; ++i) {
        OBJECT_TYPE* ob = si->ObjectList[i];
        if (ob == nullptr || ob->Undo == nullptr) continue;
        DestroyObject(&ob->Undo);
        ++freed;
    }
    return freed;
}

// Erased objects leave their slots empty for later objects; the counts stay.
int FreeErasedObjects(SYSINFO_TYPE* si) {
    // Erased objects are not among the active ones, since unerasing one adds to
    // TotalActiveObjects, so that count needs no change here.
    int freed = 0;
    for (int i = 0; i < si->TotalObjects; ++i) {
        if (!IsErased(si->ObjectList[i])) continue;
        DestroyObject(&si->ObjectList[i]);
        ++freed;
    }
    return freed;
}

// One pass over the list showing every previous version (backward) or every
// current one (forward); true as soon as a button press is seen.
bool AnimationPhase(SYSINFO_TYPE* si, bool backward) {
    for (int i = 0; i < si->TotalObjects; ++i) {
        OBJECT_TYPE* ob = si->ObjectList[i];
        if (HasShownHistory(ob)) {
            if (backward) {
                // With backward set, RedrawObject is passed the current version and then its Undo;
                // with it clear, the order is reversed.
                RedrawObject(ob, ob->Undo);
            } else {
                RedrawObject(ob->Undo, ob);
            }
        }
        // The button is checked after every slot, empty ones included, so a press stops the pass
        // within one object's redraw.
        if (ReadMouseButton() != NO_BUTTON) return true;
    }
    return false;
}

bool AnyShownHistory(const SYSINFO_TYPE* si) {
    for (int i = 0; i < si->TotalObjects; ++i) {
        if (HasShownHistory(si->ObjectList[i])) return true;
    }
    return false;
}

}  // namespace

void objectsUndo(SYSINFO_TYPE* si) {
    MpurgeButtons();
    for (;;) {
        int index = SelectObject("to UNDO");
        if (index < 0) return;
        OBJECT_TYPE* picked = si->ObjectList[index];
        FrameObject(picked, 1);
        // UndoObject's result replaces the slot; the picked pointer is used afterwards only for
        // nothing but the swap.
        si->ObjectList[index] = UndoObject(picked);
        OBJECT_TYPE* current = si->ObjectList[index];
        // The frame was drawn round the picked version, now the previous one
        // whenever a swap took place.
        FrameObject(current->Undo != nullptr ? current->Undo : current, 1);
        DrawObject(current, si->ObjectColor);
    }
}

void objectsUnerase(SYSINFO_TYPE* si) {
    MpurgeButtons();
    if (CountErased(si) == 0) {
        StatusLine("No objects in erase queue", si->MenuColor);
        return;
    }
    // The prompt is shown once, then every erased object is offered in list order.
    StatusLine("LEFT-Unerase, RIGHT-Skip", si->MenuColor);
    for (int i = 0; i < si->TotalObjects; ++i) {
        if (IsErased(si->ObjectList[i])) OfferErasedObject(si, si->ObjectList[i]);
    }
}

void objectsCleanup(SYSINFO_TYPE* si) {
    int freed = 0;
    MpurgeButtons();
    int choice = VertMenu(MENU_OBJECTS, objectCleanup.items, objectCleanup.selects, 1);
    // A dismissal matches none of the four rows, so it frees nothing and ends with the "nothing to
    // clean up" message.
    if (choice == kCleanCancel) return;
    if (choice == kCleanUndo || choice == kCleanBoth) {
        StatusLine("Cleanup UNDO storage", si->MenuColor);
        freed += FreeUndoStorage(si);
    }
    if (choice == kCleanErase || choice == kCleanBoth) {
        StatusLine("Cleanup DELETE storage", si->MenuColor);
        freed += FreeErasedObjects(si);
    }
    if (freed == 0) {
        StatusLine("No Objects to clean up", si->MenuColor);
        return;
    }
    char report[40];
    // snprintf truncates the report to the 39 characters the buffer holds.
    std::snprintf(report, sizeof report, "%d Objects Freed", freed);
    StatusLine(report, si->MenuColor);
}

void objectsAnimate(SYSINFO_TYPE* si) {
    MpurgeButtons();
    if (!AnyShownHistory(si)) {
        StatusLine("No UNDO history found, can't animate", si->ErrorColor);
        AudioError();
        // Buttons are purged again after the error, as they were on entry.
        MpurgeButtons();
        return;
    }
    StatusLine("Click button to stop animation", si->MenuColor);
    AudioSelect();
    setcolor(si->ObjectColor);
    // The loop ends only on a button press. Each half pauses before its stop flag is tested, so
    // the last phase shown stays on the screen for one pause.
    for (;;) {
        bool stopped = AnimationPhase(si, true);
        delay(kAnimationPause_ms);
        if (stopped) break;
        stopped = AnimationPhase(si, false);
        delay(kAnimationPause_ms);
        if (stopped) break;
    }
    // The full redraw puts the current version of every object back, whichever phase was stopped.
    RedrawDisplay(si->ObjectColor);
    MpurgeButtons();
}
