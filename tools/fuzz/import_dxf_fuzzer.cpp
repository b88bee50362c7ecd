// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary bytes to korvel-cad's DXF import. Whatever the bytes, the
// import must not crash or touch memory it does not own; it either names a
// fault, or makes a drawing file that the program's own reader takes whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "exchange/dxf_import.h"
#include "exchange/dxf_reader.h"
#include "files/file.h"
#include "platform/bgi.h"
#include "platform/dosdir.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "shell/shell.h"

// libFuzzer finds its entry point by this unmangled name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = StartProgramInMode(VGA, VGAHI);
    if (!started) std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    DxfContent content;
    DxfFault fault;
    ImportOutcome outcome;
    if (!ReadDxf(text, &content, &fault) ||
        !ImportDxf(content, ImportOptions{}, &outcome, &fault)) {
        if (fault.reason.empty() || fault.line < 0) std::abort();
        return 0;
    }
    const std::string bytes = EncodeDrawingFile(outcome.drawing);
    ReadObjectFile(DosOpenBytes(bytes.data(), bytes.size()), &shell.Si);
    if (shell.Si.TotalActiveObjects != static_cast<int>(outcome.drawing.objects.size())) {
        std::abort();
    }
    ReleaseObjectList();
    return 0;
}
