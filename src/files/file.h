// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing file: a 6-byte header with the screen size and the count of
// entries, then one record per drawing object (with its previous version when
// it has one). Every value is little-endian on every host.
#pragma once

#include "base/datamodel.h"
#include "platform/dosdir.h"

// What an object that a command changed for a while really is
// (SetObjectFileOverride).
struct FILE_OVERRIDE_TYPE {
    const OBJECT_TYPE* object = nullptr;
    int16_t ident = 0;
    int16_t numpts = 0;
};

// The drawing file module's record.
struct FILE_STATE_TYPE {
    FILE_OVERRIDE_TYPE relabelled;
};
extern FILE_STATE_TYPE drawingFile;

// No object announced as changed.
void ResetDrawingFile();

// Writes every object of si that is not erased to fPtr, then closes it. A write
// that fails shows "File write error"; the file being replaced stays as it was.
void WriteObjectFile(DosFile* fPtr, SYSINFO_TYPE* si);
// One record of obPtr; false at the first field that could not be written.
bool writeObject(DosFile* fPtr, OBJECT_TYPE* obPtr, int undo_follows);
// Adds the drawing in fPtr to the object list of si, draws it, closes fPtr.
// Damaged files are refused with a message; objects read before the damage stay.
void ReadObjectFile(DosFile* fPtr, SYSINFO_TYPE* si);

// How far reading a drawing file came: every object the header counts (bytes
// after them are never read), or not, for damage or for want of memory.
enum READ_RESULT { READ_WHOLE, READ_DAMAGED, READ_NO_MEMORY };
// ReadObjectFile, telling how far it came.
READ_RESULT ReadDrawingFile(DosFile* fPtr, SYSINFO_TYPE* si);
// Fits an object read from a file to this screen: stretches x and y when the
// file came from a screen of another size, then derives the screen points.
void MapAndScale(OBJECT_TYPE* obPtr, float scalex, float scaley, int rescale);

// A command that changes an object only for as long as it waits for input (the
// 3-D command shows a spun object as its profile: another kind, fewer points)
// says here what the object really is, so that a drawing written meanwhile -- a
// recovery file when the window is closed -- holds it whole. The object's
// arrays must hold numpts points. The command clears it (null) on every way out.
void SetObjectFileOverride(const OBJECT_TYPE* obPtr, int ident, int numpts);

// Saves the drawing to a new file in the current directory
// ("KORVEL-RECOVERY-N.CAD", the first N free) before the program is stopped
// from outside. The name goes into name (size bytes). With no objects nothing is
// written, name is empty and the result true; false when the file failed.
bool WriteRecoveryDrawing(char* name, int size);
