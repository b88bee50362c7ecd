// SPDX-License-Identifier: GPL-2.0-or-later
// Puts the program back to the state a fresh process starts in, so that several
// whole runs of the program can follow one another in one test process and each
// behaves exactly as `korvel-replay` would on its own.
#pragma once

// Destroys every object with its history and releases the object list. Only the
// program's own heap blocks are touched.
void ReleaseDrawing();

// Every module's state back to its start (the program's own reset).
void ResetProgramModules();
