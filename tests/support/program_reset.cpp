// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/program_reset.h"

#include "shell/drawing.h"
#include "shell/shell.h"

// Delegates to ReleaseObjectList.
void ReleaseDrawing() {
    ReleaseObjectList();
}

// Delegates to ResetProgram.
void ResetProgramModules() {
    ResetProgram();
}
