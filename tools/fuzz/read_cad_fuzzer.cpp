// Feeds arbitrary bytes to the drawing file reader. Whatever the bytes, the
// reader must not crash, must not touch memory outside an object's arrays, and
// must leave a drawing whose active count matches its objects.
#include <cstdint>
#include <cstdlib>

#include "files/file.h"
#include "platform/bgi.h"
#include "platform/dosdir.h"
#include "platform/heap.h"
#include "shell/datamodel.h"
#include "shell/objlist.h"
#include "shell/shell.h"
#include "ui/menu.h"

namespace {

void StartScreen() {
    int driver = VGA;
    int mode = VGAHI;
    initgraph(&driver, &mode, "");
    graf.Max = {static_cast<int16_t>(getmaxx()), static_cast<int16_t>(getmaxy())};
    graf.MaxColor = static_cast<int16_t>(getmaxcolor());
    graf.Driver = static_cast<int16_t>(driver);
    graf.Mode = static_cast<int16_t>(mode);
    Si.ObjectColor = 15;
    Si.ErrorColor = 12;
    Si.MenuColor = 15;
    Si.MenuBkColor = 7;
    Si.ObjectSelectColor = 11;
    Si.ShowMousePos = 1;
    SetStdMenuColors();
    InizMenuDriver(&graf);
}

void CheckDrawing() {
    int active = 0;
    for (int i = 0; i < Si.TotalObjects; ++i) {
        const OBJECT_TYPE* ob = Si.ObjectList[i];
        if (ob == nullptr) continue;
        if (ob->Operation != OP_ERASED) ++active;
        if (ob->NumPts < 1 || ob->vPts == nullptr || ob->sPts == nullptr) std::abort();
        if (ob->Undo != nullptr && ob->Undo->Undo != nullptr) std::abort();
    }
    if (active != Si.TotalActiveObjects) std::abort();
}

}  // namespace

// libFuzzer finds its entry point by this unmangled name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (StartScreen(), true);
    (void)started;
    ReadObjectFile(DosOpenBytes(data, size), &Si);
    CheckDrawing();
    DestroyAllObjects();
    farfree(Si.ObjectList);
    Si.ObjectList = nullptr;
    return 0;
}
