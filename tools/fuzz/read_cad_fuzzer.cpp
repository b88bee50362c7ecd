// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary bytes to the drawing file reader. Whatever the bytes, the
// reader must not crash, must not touch memory outside an object's arrays, and
// must leave a drawing whose active count matches its objects.
#include <cstdint>
#include <cstdlib>

#include "base/datamodel.h"
#include "files/file.h"
#include "platform/bgi.h"
#include "platform/dosdir.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "shell/shell.h"
#include "ui/menu.h"

namespace {

void CheckDrawing() {
    int active = 0;
    for (int i = 0; i < shell.Si.TotalObjects; ++i) {
        const OBJECT_TYPE* ob = shell.Si.ObjectList[i];
        if (ob == nullptr) continue;
        if (ob->Operation != OP_ERASED) ++active;
        if (ob->NumPts < 1 || ob->vPts == nullptr || ob->sPts == nullptr) std::abort();
        if (ob->Undo != nullptr && ob->Undo->Undo != nullptr) std::abort();
    }
    if (active != shell.Si.TotalActiveObjects) std::abort();
}

}  // namespace

// libFuzzer finds its entry point by this unmangled name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = StartProgramInMode(VGA, VGAHI);
    if (!started) std::abort();
    ReadObjectFile(DosOpenBytes(data, size), &shell.Si);
    CheckDrawing();
    ReleaseObjectList();
    return 0;
}
