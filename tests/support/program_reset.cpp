#include "support/program_reset.h"

#include "engine/objops.h"
#include "files/file.h"
#include "platform/heap.h"
#include "shell/datamodel.h"
#include "shell/shell.h"
#include "ui/menu.h"
#include "ui/mouse.h"

void ReleaseDrawing() {
    if (Si.ObjectList != nullptr) {
        for (int slot = 0; slot < Si.TotalObjects; ++slot) DestroyObject(&Si.ObjectList[slot]);
        farfree(Si.ObjectList);
    }
    Si = SYSINFO_TYPE{};
}

namespace {

void ResetToolkit() {
    promptColor = 9;
    menuColor = 0;
    topBorderColor = 15;
    botBorderColor = 8;
    infoColor = 7;
    barColor = 9;
    bkColor = 0;
    normalMenu = 1;
    mousehidden = 0;
    mstatx = -1;
    mstaty = -1;
    MenuInfo = GRAPH_DESCR_TYPE{};
    WorkAreaTop = VIEW_COORD_TYPE{};
    WorkAreaBot = VIEW_COORD_TYPE{};
    prevMousePos[0] = '\0';
    for (int i = 0; i < kMaxMenuEntries; ++i) {
        topLeft[i] = VIEW_COORD_TYPE{};
        botRight[i] = VIEW_COORD_TYPE{};
        farfree(menuPtrs[i]);
        menuPtrs[i] = nullptr;
    }
}

void ResetPointer() {
    using namespace mouse_emulation;
    mouseexists = 0;
    _cx = _cy = 0;
    _cinc = 1;
    _cminx = _cmaxx = _cminy = _cmaxy = 0;
    _lbuttonpress = _rbuttonpress = 0;
    _numlpress = _numrpress = 0;
    farfree(_cursor);
    farfree(_undercursor);
    _cursor = _undercursor = nullptr;
    _cursoron = 0;
}

}  // namespace

void ResetProgramModules() {
    ReleaseDrawing();
    graf = GRAPH_DESCR_TYPE{};
    normalMenuSpeedFlag = 1;
    ResetToolkit();
    ResetPointer();
    SetObjectFileOverride(nullptr, 0, 0);
}
