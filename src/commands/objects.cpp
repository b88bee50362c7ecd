// SPDX-License-Identifier: GPL-2.0-or-later
// The Objects menu loop with its guards and help box, and the commands that
// place or reshape one picked object: Move, Copy, Scale and Rotate.
#include "commands/objects.h"

#include <cmath>

#include "commands/guards.h"
#include "engine/objops.h"
#include "platform/bgi.h"
#include "platform/cp437.h"
#include "shell/drawing.h"
#include "shell/gestures.h"
#include "shell/objlist.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

const char* const objectHelp[] = {"Select object & then...",
                                  "Rotate  - about X,Y or Z axis",
                                  "Move    - to another position",
                                  "Scale   - adjust object's size",
                                  "3-D     - draw axis for it &",
                                  " SPIN, 3D, about axis",
                                  "Copy    - make copy of obect",
                                  " at a new location",
                                  "Animate - animate display",
                                  " by flipping thru Undo history",
                                  "Undo    - last function on it",
                                  "Unerase - reivew erased objects",
                                  " & selectively unerase",
                                  "Cleanup - clean up memory",
                                  "Redraw  - Clear display & redraw",
                                  "        [OK]",
                                  nullptr};

constexpr const char* kUniformText = "│  Uniform   │"_cp437;
constexpr MenuTable objectScaleMenu({{"┌────────────┐"_cp437, 'N'},
                                     {"│    Scale   │"_cp437, 'N'},
                                     {"│   Options  │"_cp437, 'N'},
                                     {"└────────────┘"_cp437, 'N'},
                                     {"┌────────────┐"_cp437, 'D'},
                                     {kUniformText, 'S'},
                                     {"│Differential│"_cp437, 'S'},
                                     {"└────────────┘"_cp437, 'D'}});
constexpr int kUniformRow = objectScaleMenu.RowOf(kUniformText);

constexpr MenuTable objectRotateMenu(
    {{"Rotate about...", 'N'}, {"", 'N'}, {"X Axis", 'S'}, {"Y Axis", 'S'}, {"Z Axis", 'S'}});

// The operation of the axis the user chose; 0 for a dismissal.
int RotationOfAnswer(int answer) {
    struct AxisRow {
        int row;
        int op;
    };
    constexpr AxisRow kAxes[] = {{objectRotateMenu.RowOf("X Axis"), OP_ROTATE_X},
                                 {objectRotateMenu.RowOf("Y Axis"), OP_ROTATE_Y},
                                 {objectRotateMenu.RowOf("Z Axis"), OP_ROTATE_Z}};
    for (const AxisRow& axis : kAxes) {
        if (axis.row == answer) return axis.op;
    }
    return 0;
}

void RedrawEntry(SYSINFO_TYPE* si) {
    RedrawDisplay(si->ObjectColor);
}

// Shown without saving the screen beneath: closing it redraws the display.
void HelpEntry(SYSINFO_TYPE*) {
    VertMenu(MENU_OBJECTS, objectHelp, nullptr, 0);
}

constexpr EntryRule kObjectsEntries[] = {
    {"Rotate", Guard::kActiveObjects, "to Rotate", objectsRotate},
    {"Move", Guard::kActiveObjects, "to Move", objectsMove},
    {"Scale", Guard::kActiveObjects, "to Scale", objectsScale},
    {"3-D", Guard::kActiveObjects, "to Spin-3D", objects3D},
    {"Copy", Guard::kActiveObjects, "to Copy", objectsCopy},
    {"Animate", Guard::kActiveObjects, "to Animate", objectsAnimate},
    {"Undo", Guard::kActiveObjects, "to Undo", objectsUndo},
    {"Unerase", Guard::kErasedOrEmptySlots, "to Unerase", objectsUnerase},
    {"Cleanup", Guard::kAnySlot, "to Cleanup", objectsCleanup},
    {"Redraw", Guard::kNone, nullptr, RedrawEntry},
    {"Help", Guard::kNone, nullptr, HelpEntry},
    {"Done", Guard::kNone, nullptr, nullptr},
};
constexpr auto objectsMenu = MenuOfEntries(kObjectsEntries);

// Lets a box the size of the object follow the pointer, with the object framed
// meanwhile; false when the user cancelled. pos receives the box's new centre.
bool DragObjectBox(SYSINFO_TYPE* si, OBJECT_TYPE* ob, const char* prompt, VIEW_COORD_TYPE* pos) {
    FrameObject(ob, 1);
    StatusLine(prompt, si->MenuColor);
    int button = 0;
    DragBox(ob->sMin.x, ob->sMin.y, ob->sMax.x, ob->sMax.y, pos, &button);
    FrameObject(ob, 1);
    Mshowmouse();
    return button != RIGHT_BUTTON;
}

// The offset that puts the object's 3-D centre on pos; it may be a fraction of
// a pixel, since the centre need not lie on one.
void OffsetToCenter(const OBJECT_TYPE* ob, VIEW_COORD_TYPE pos, float* tx, float* ty) {
    *tx = static_cast<float>(pos.x) - ob->vCenter.x;
    *ty = static_cast<float>(pos.y) - ob->vCenter.y;
}

// Copies the object in slot source into a fresh slot, moved by (tx, ty).
void CopyIntoNewSlot(SYSINFO_TYPE* si, int source, float tx, float ty) {
    int target = GetObjectIndex();
    setcolor(si->ObjectColor);
    if (target < 0) return;  // out of memory, already reported
    // GetObjectIndex may have grown (and so moved) the list: index it afresh.
    OBJECT_TYPE** slot = &si->ObjectList[target];
    if (!CopyObject(si->ObjectList[source], slot, tx, ty, 0.0f)) {
        if (*slot == nullptr) {
            --si->TotalActiveObjects;  // the slot was counted before the copy existed
        } else {
            // The copy exists but could not be moved: give it proper bounds so
            // that picking and framing it work like for any other object.
            CenterMinMaxObject(*slot);
        }
    }
    DrawObject(si->ObjectList[source], si->ObjectColor);
}

// Factor between a new and an old side of a box. An old side of 0 cannot
// occur for objects the engine keeps, but must not produce an infinite factor.
float SideFactor(int new_side, int old_side) {
    if (old_side == 0) return 1.0f;
    return static_cast<float>(new_side) / static_cast<float>(old_side);
}

// One Scale step on the object in slot index; false when the command ends.
bool ScalePickedObject(SYSINFO_TYPE* si, int index, int uniform) {
    OBJECT_TYPE* ob = si->ObjectList[index];
    if (ob->NumPts == 1) {
        StatusLine("Can't scale a single POINT!", si->ErrorColor);
        AudioError();
        return false;
    }
    int left = ob->sMin.x, top = ob->sMin.y, right = ob->sMax.x, bottom = ob->sMax.y;
    if (SizeBox(&left, &top, &right, &bottom, uniform) == RIGHT_BUTTON) return false;

    float xscale = SideFactor(right - left, ob->sMax.x - ob->sMin.x);
    float yscale = SideFactor(bottom - top, ob->sMax.y - ob->sMin.y);
    StatusLine("Computing new Object Size", si->MenuColor);
    ScaleObject(&si->ObjectList[index], xscale, yscale, 1.0f);
    return true;
}

// Rotate after the pick, up to the point where the display is redrawn.
void RotatePickedObject(SYSINFO_TYPE* si, int index) {
    OBJECT_TYPE* ob = si->ObjectList[index];
    ClearStatusLine();
    FrameObject(ob, 1);

    const int axis_op = RotationOfAnswer(
        VertMenu(MENU_OBJECTS, objectRotateMenu.items, objectRotateMenu.selects, 1));
    if (axis_op == 0) return;

    StatusLine("LEFT-Center of rotation, RIGHT-Cancel", si->MenuColor);
    Mshowmouse();
    VIEW_COORD_TYPE center = {TruncToScreen(ob->vCenter.x), TruncToScreen(ob->vCenter.y)};
    movemouse(center.x, center.y);
    setcolor(si->ObjectColor);
    VIEW_COORD_TYPE pivot = {0, 0};
    int button = 0;
    GetPoint(&center, &pivot, &button, si->ShowMousePos);
    if (button == RIGHT_BUTTON) return;

    Mhidemouse();
    box(pivot.x - 2, pivot.y - 2, pivot.x + 2, pivot.y + 2, si->ObjectColor, 0);
    line(center.x, center.y, pivot.x, pivot.y);
    Mshowmouse();

    char text[81] = {};
    StatusLineGet("Angle of rotation: ", text, si->MenuColor, si->MenuBkColor, 15);
    float degrees = static_cast<float>(ParseDecimalNumber(text));
    if (degrees == 0.0f) {
        StatusLine("Angle specified = 0, nothing to do", si->MenuColor);
    } else if (!std::isfinite(degrees)) {
        // A turn by an infinite angle has no result: every point would be lost.
        StatusLine("Angle too large, nothing to do", si->ErrorColor);
        AudioError();
    } else {
        StatusLine("Computing rotation", si->MenuColor);
        RotateObject(&si->ObjectList[index], axis_op, static_cast<float>(pivot.x),
                     static_cast<float>(pivot.y), 0.0f, degrees);
    }
}

}  // namespace

int ObjectsHandler(SYSINFO_TYPE* si) {
    int result;
    for (;;) {
        result = VertMenu(MENU_OBJECTS, objectsMenu.items, objectsMenu.selects, 1);
        const EntryRule* entry = EntryOf(kObjectsEntries, result);
        if (entry == nullptr) break;
        RunGuarded(si, *entry);
    }
    ClearStatusLine();
    return result;
}

void objectsMove(SYSINFO_TYPE* si) {
    MpurgeButtons();
    for (;;) {
        int index = SelectObject("to MOVE");
        if (index < 0) break;
        OBJECT_TYPE* ob = si->ObjectList[index];
        VIEW_COORD_TYPE pos = {0, 0};
        if (!DragObjectBox(si, ob, "LEFT-New object center, RIGHT-Cancel", &pos)) break;
        float tx, ty;
        OffsetToCenter(ob, pos, &tx, &ty);
        StatusLine("Computing translation", si->MenuColor);
        TranslateObject(&si->ObjectList[index], tx, ty, 0.0f);
    }
    ClearStatusLine();
    Mshowmouse();
}

void objectsCopy(SYSINFO_TYPE* si) {
    MpurgeButtons();
    for (;;) {
        int index = SelectObject("to COPY");
        if (index < 0) return;
        OBJECT_TYPE* ob = si->ObjectList[index];
        VIEW_COORD_TYPE pos = {0, 0};
        if (!DragObjectBox(si, ob, "LEFT-Object copy new loc, RIGHT-Cancel", &pos)) return;
        float tx, ty;
        OffsetToCenter(ob, pos, &tx, &ty);
        CopyIntoNewSlot(si, index, tx, ty);
    }
}

void objectsScale(SYSINFO_TYPE* si) {
    MpurgeButtons();
    int choice = VertMenu(MENU_OBJECTS, objectScaleMenu.items, objectScaleMenu.selects, 1);
    if (choice == MENU_CANCELLED) return;
    int uniform = choice == kUniformRow ? 1 : 0;
    for (;;) {
        int index = SelectObject("to SCALE");
        if (index < 0) return;
        if (!ScalePickedObject(si, index, uniform)) return;
    }
}

void objectsRotate(SYSINFO_TYPE* si) {
    MpurgeButtons();
    int index = SelectObject("to ROTATE");
    if (index >= 0) RotatePickedObject(si, index);
    // Also takes away the frame, the pivot marker and its line.
    RedrawDisplay(si->ObjectColor);
}
