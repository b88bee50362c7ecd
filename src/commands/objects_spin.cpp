// SPDX-License-Identifier: GPL-2.0-or-later
// Objects/3-D: spinning a picked object about an axis the user draws. A spun
// object picked again is spun from its profile (its first ring) only; while
// the command runs it is relabelled as that profile polygon, and every way out
// gives it back its kind and its full point count.
#include "commands/objects.h"
#include "engine/objops.h"
#include "files/file.h"
#include "platform/bgi.h"
#include "platform/cp437.h"
#include "shell/objlist.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

// The first row that answers: the steps below follow it row by row.
constexpr const char* kFirstStepText = "│10  │ 36 │"_cp437;
constexpr float kStepDegrees[] = {10.0f, 18.0f, 20.0f, 24.0f, 30.0f, 36.0f, 72.0f, 90.0f};
constexpr int kStepRows = sizeof(kStepDegrees) / sizeof(kStepDegrees[0]);

constexpr MenuTable objectSpinMenu({{"Step angle ", 'N'},
                                    {"of rotation", 'N'},
                                    {"┌─────────┐"_cp437, 'D'},
                                    {"│Deg-Sides│"_cp437, 'D'},
                                    {"├────┬────┤"_cp437, 'D'},
                                    {kFirstStepText, 'S'},
                                    {"│18  │ 20 │"_cp437, 'S'},
                                    {"│20  │ 18 │"_cp437, 'S'},
                                    {"│24  │ 15 │"_cp437, 'S'},
                                    {"│30  │ 12 │"_cp437, 'S'},
                                    {"│36  │ 10 │"_cp437, 'S'},
                                    {"│72  │ 5  │"_cp437, 'S'},
                                    {"│90  │ 4  │"_cp437, 'S'},
                                    {"└────┴────┘"_cp437, 'D'}});
constexpr int kFirstStepRow = objectSpinMenu.RowOf(kFirstStepText);

// The picked object and what it needs to be given back.
struct PickedObject {
    OBJECT_TYPE* ob;  // the record picked; stays valid whether or not a spin is made
    bool relabelled;  // shown and passed on as its profile polygon
    int16_t savepts;  // its whole point count while relabelled
};

// A spun object becomes its first ring for the spin. One whose ring size does
// not fit its point count (a damaged file) is spun whole instead.
PickedObject ReduceToProfile(SYSINFO_TYPE* si, OBJECT_TYPE* ob) {
    PickedObject picked = {ob, false, ob->NumPts};
    if (ob->Ident != SPIN3D_OBJECT) return picked;
    if (ob->PtsPerSide < 1 || ob->PtsPerSide > ob->NumPts) return picked;
    DrawObject(ob, si->BkColor);
    ob->NumPts = ob->PtsPerSide;
    ob->Ident = POLYGON_OBJECT;
    picked.relabelled = true;
    // A recovery drawing written meanwhile must still hold the whole object.
    SetObjectFileOverride(ob, SPIN3D_OBJECT, picked.savepts);
    DrawObject(ob, si->ObjectColor);
    return picked;
}

void RestoreSpunObject(const PickedObject& picked) {
    if (!picked.relabelled) return;
    SetObjectFileOverride(nullptr, 0, 0);
    picked.ob->Ident = SPIN3D_OBJECT;
    picked.ob->NumPts = picked.savepts;
}

// Reads the axis end points; false when the user cancelled at either of them.
bool ReadAxis(SYSINFO_TYPE* si, VIEW_COORD_TYPE* p1, VIEW_COORD_TYPE* p2) {
    int button = 0;
    setcolor(si->ObjectColor);
    GetPoint(nullptr, p1, &button, si->ShowMousePos);
    if (button == RIGHT_BUTTON) return false;
    setcolor(si->ObjectColor);
    GetPoint(p1, p2, &button, si->ShowMousePos);
    return button != RIGHT_BUTTON;
}

// Step angle from the pop-up; 0 when it was dismissed.
float ReadStepAngle(SYSINFO_TYPE* si) {
    StatusLine("LEFT-Select angle step of rotation, RIGHT-Cancel 3D", si->MenuColor);
    int row = VertMenu(MENU_OBJECTS, objectSpinMenu.items, objectSpinMenu.selects, 1);
    int step = row - kFirstStepRow;
    if (step < 0 || step >= kStepRows) return 0.0f;
    return kStepDegrees[step];
}

void SpinPickedObject(SYSINFO_TYPE* si, int index) {
    OBJECT_TYPE* ob = si->ObjectList[index];
    FrameObject(ob, 1);
    PickedObject picked = ReduceToProfile(si, ob);

    AudioSelect();
    StatusLine("Draw AXIS of ROTATION, LEFT-end pts", si->MenuColor);
    AudioSelect();

    VIEW_COORD_TYPE p1 = {0, 0}, p2 = {0, 0};
    if (!ReadAxis(si, &p1, &p2)) {
        FrameObject(ob, 1);
        RestoreSpunObject(picked);
        // Only a relabelled object needs a redraw: the right click has already
        // taken the rubber band away.
        if (picked.relabelled) RedrawDisplay(si->ObjectColor);
        return;
    }

    float degrees = ReadStepAngle(si);
    if (degrees == 0.0f) {
        RestoreSpunObject(picked);
        RedrawDisplay(si->ObjectColor);  // also removes the frame and the axis
        return;
    }

    StatusLine("Creating 3D Object", si->MenuColor);
    setcolor(si->BkColor);
    mline(p1.x, p1.y, p2.x, p2.y);
    setcolor(si->ObjectColor);
    FrameObject(si->ObjectList[index], 1);

    Spin3dObject(&si->ObjectList[index], degrees, p1, p2);
    RestoreSpunObject(picked);
    // A refused re-spin leaves only the profile on the screen: show the
    // restored object whole again.
    if (picked.relabelled && si->ObjectList[index] == ob) RedrawDisplay(si->ObjectColor);
}

}  // namespace

void objects3D(SYSINFO_TYPE* si) {
    MpurgeButtons();
    int index = SelectObject("to SPIN 3D");
    if (index >= 0) SpinPickedObject(si, index);
    ClearStatusLine();
}
