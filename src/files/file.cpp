// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing files, their bytes laid out by files/cad_format.h. The reader trusts
// nothing in the file: every count and size is checked before anything is made
// from it.
#include "files/file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/objops.h"
#include "files/cad_format.h"
#include "platform/bgi.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "ui/menu.h"

FILE_STATE_TYPE drawingFile;

namespace {

constexpr int kPointsPerChunk = 64;  // points encoded or decoded per transfer
constexpr int kMostRecoveryFiles = 9999;

// ---- Writing ------------------------------------------------------------------

bool WriteAll(DosFile* file, const unsigned char* bytes, size_t item_size, size_t count) {
    return DosWrite(bytes, item_size, count, file) == count;
}

bool WritePoints(DosFile* file, const OBJECT_TYPE* ob, int numpts) {
    unsigned char bytes[kPointsPerChunk * kCadPointBytes];
    for (int first = 0; first < numpts; first += kPointsPerChunk) {
        const int count = std::min(kPointsPerChunk, numpts - first);
        for (int i = 0; i < count; ++i)
            EncodePoint(ob->vPts[first + i], bytes + i * kCadPointBytes);
        if (!WriteAll(file, bytes, kCadPointBytes, count)) return false;
    }
    return true;
}

bool IsSaved(const OBJECT_TYPE* ob) {
    return ob != nullptr && ob->Operation != OP_ERASED;
}

// The header states how many entries follow, so it counts the objects that are
// written rather than trusting the running count: a file is always readable,
// even when it is written while a command is half-way through making an object.
int16_t SavedObjectCount(const SYSINFO_TYPE* si) {
    int16_t count = 0;
    for (int slot = 0; slot < si->TotalObjects && si->ObjectList != nullptr; ++slot) {
        if (IsSaved(si->ObjectList[slot])) ++count;
    }
    return count;
}

// False at the first record that could not be written whole.
bool WriteDrawing(DosFile* file, SYSINFO_TYPE* si) {
    unsigned char header[kCadHeaderBytes];
    EncodeCadHeader(
        {static_cast<int16_t>(getmaxx()), static_cast<int16_t>(getmaxy()), SavedObjectCount(si)},
        header);
    WriteAll(file, header, kCadHeaderBytes, 1);
    for (int slot = 0; slot < si->TotalObjects && si->ObjectList != nullptr; ++slot) {
        OBJECT_TYPE* ob = si->ObjectList[slot];
        if (!IsSaved(ob)) continue;
        if (ob->Undo == nullptr) {
            if (!writeObject(file, ob, 0)) return false;
        } else {
            if (!writeObject(file, ob, 1)) return false;
            if (!writeObject(file, ob->Undo, 0)) return false;
        }
    }
    return true;
}

// ---- Reading -----------------------------------------------------------------

using RecordHead = CadRecordHead;

bool ReadExactly(DosFile* file, unsigned char* bytes, size_t size) {
    return DosRead(bytes, 1, size, file) == size;
}

bool IsFiniteVector(const VECTOR3D_TYPE& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.h);
}

bool ReadRecordHead(DosFile* file, RecordHead* head) {
    unsigned char bytes[kCadRecordHeadBytes];
    if (!ReadExactly(file, bytes, sizeof bytes)) return false;
    *head = DecodeRecordHead(bytes);
    return true;
}

// What the rest of the program relies on: a point count of at least 1, two
// points for a line, whole rings for a spun object, no erased mark in a saved
// record (it would be counted as active), and only finite numbers.
bool IsSoundRecord(const OBJECT_TYPE& f) {
    if (f.NumPts < 1 || f.Operation == OP_ERASED) return false;
    if (f.Ident == LINE_OBJECT && f.NumPts != 2) return false;
    if (f.Ident == SPIN3D_OBJECT &&
        (f.PtsPerSide < 1 || f.PtsPerSide > f.NumPts || f.NumPts % f.PtsPerSide != 0)) {
        return false;
    }
    return IsFiniteVector(f.vCenter) && IsFiniteVector(f.vAxis[0]) && IsFiniteVector(f.vAxis[1]);
}

void CopyStoredFields(const OBJECT_TYPE& from, OBJECT_TYPE* to) {
    to->sMin = from.sMin;
    to->sMax = from.sMax;
    to->vCenter = from.vCenter;
    to->sAxis[0] = from.sAxis[0];
    to->sAxis[1] = from.sAxis[1];
    to->vAxis[0] = from.vAxis[0];
    to->vAxis[1] = from.vAxis[1];
}

// False when the file ends early or holds a number that is not finite.
bool ReadPoints(DosFile* file, OBJECT_TYPE* ob) {
    unsigned char bytes[kPointsPerChunk * kCadPointBytes];
    for (int first = 0; first < ob->NumPts; first += kPointsPerChunk) {
        const int count = std::min(kPointsPerChunk, ob->NumPts - first);
        if (!ReadExactly(file, bytes, count * kCadPointBytes)) return false;
        for (int i = 0; i < count; ++i) {
            const VECTOR3D_TYPE point = DecodePoint(bytes + i * kCadPointBytes);
            if (!IsFiniteVector(point)) return false;
            ob->vPts[first + i] = point;
        }
    }
    return true;
}

// Stretching must not carry a huge coordinate past the largest float.
bool StaysFiniteWhenScaled(const OBJECT_TYPE* ob, float scalex, float scaley) {
    for (int i = 0; i < ob->NumPts; ++i) {
        if (!std::isfinite(ob->vPts[i].x * scalex) || !std::isfinite(ob->vPts[i].y * scaley)) {
            return false;
        }
    }
    for (const VECTOR3D_TYPE& end : ob->vAxis) {
        if (!std::isfinite(end.x * scalex) || !std::isfinite(end.y * scaley)) return false;
    }
    return true;
}

void ReportBadInput(const SYSINFO_TYPE* si) {
    StatusLine("Unexpected input error", si->ErrorColor);
    AudioError();
}

struct Fit {
    float scalex = 1.0f;
    float scaley = 1.0f;
    int rescale = 0;
};

// Makes the previous version of ob from the record that follows it. The
// version is dropped again when its record turns out to be damaged.
READ_RESULT ReadUndoRecord(DosFile* file, SYSINFO_TYPE* si, OBJECT_TYPE* ob, const Fit& fit) {
    RecordHead head;
    if (!ReadRecordHead(file, &head) || !IsSoundRecord(head.fields)) {
        ReportBadInput(si);
        return READ_DAMAGED;
    }
    const OBJECT_TYPE& f = head.fields;
    if (!CreateObject(&ob->Undo, f.Ident, f.NumPts, f.PtsPerSide, f.Operation)) {
        return READ_NO_MEMORY;
    }
    CopyStoredFields(f, ob->Undo);
    if (!ReadPoints(file, ob->Undo)) {
        DestroyObject(&ob->Undo);
        StatusLine("Read error", si->ErrorColor);
        return READ_DAMAGED;
    }
    if (fit.rescale && !StaysFiniteWhenScaled(ob->Undo, fit.scalex, fit.scaley)) {
        DestroyObject(&ob->Undo);
        ReportBadInput(si);
        return READ_DAMAGED;
    }
    MapAndScale(ob->Undo, fit.scalex, fit.scaley, fit.rescale);
    return READ_WHOLE;
}

// One entry: an object record and, when it says so, its undo record. An object
// whose record is damaged is not kept: nothing is made from bytes not read.
READ_RESULT ReadEntry(DosFile* file, SYSINFO_TYPE* si, const Fit& fit) {
    RecordHead head;
    if (!ReadRecordHead(file, &head) || !IsSoundRecord(head.fields)) {
        ReportBadInput(si);
        return READ_DAMAGED;
    }
    const int slot = GetObjectIndex();
    if (slot < 0) return READ_NO_MEMORY;
    OBJECT_TYPE** slotPtr = &si->ObjectList[slot];
    const OBJECT_TYPE& f = head.fields;
    if (!CreateObject(slotPtr, f.Ident, f.NumPts, f.PtsPerSide, f.Operation)) {
        --si->TotalActiveObjects;
        return READ_NO_MEMORY;
    }
    OBJECT_TYPE* ob = *slotPtr;
    CopyStoredFields(f, ob);
    if (!ReadPoints(file, ob) ||
        (fit.rescale && !StaysFiniteWhenScaled(ob, fit.scalex, fit.scaley))) {
        DestroyObject(slotPtr);
        --si->TotalActiveObjects;
        ReportBadInput(si);
        return READ_DAMAGED;
    }
    MapAndScale(ob, fit.scalex, fit.scaley, fit.rescale);
    DrawObject(ob, si->ObjectColor);
    if (head.undo_follows != 0) return ReadUndoRecord(file, si, ob, fit);
    return READ_WHOLE;
}

READ_RESULT ReadDrawing(DosFile* file, SYSINFO_TYPE* si) {
    unsigned char header_bytes[kCadHeaderBytes];
    if (!ReadExactly(file, header_bytes, sizeof header_bytes)) {
        ReportBadInput(si);
        return READ_DAMAGED;
    }
    const CadHeader header = DecodeCadHeader(header_bytes);
    const int file_maxx = header.maxx;
    const int file_maxy = header.maxy;
    const int file_totalrecords = header.count;
    if (file_maxx < 1 || file_maxy < 1 || file_totalrecords < 1) {
        ReportBadInput(si);
        return READ_DAMAGED;
    }
    Fit fit;
    if (getmaxx() != file_maxx || getmaxy() != file_maxy) {
        fit.rescale = 1;
        fit.scalex = static_cast<float>(getmaxx()) / static_cast<float>(file_maxx);
        fit.scaley = static_cast<float>(getmaxy()) / static_cast<float>(file_maxy);
    }
    for (int entries = 0; entries < file_totalrecords; ++entries) {
        const READ_RESULT entry = ReadEntry(file, si, fit);
        if (entry != READ_WHOLE) return entry;
    }
    return READ_WHOLE;
}

}  // namespace

bool writeObject(DosFile* fPtr, OBJECT_TYPE* obPtr, int undo_follows) {
    const FILE_OVERRIDE_TYPE& relabelled = drawingFile.relabelled;
    const bool overridden = obPtr == relabelled.object;
    OBJECT_TYPE stored = *obPtr;
    stored.Ident = overridden ? relabelled.ident : obPtr->Ident;
    stored.NumPts = overridden ? relabelled.numpts : obPtr->NumPts;
    unsigned char head[kCadRecordHeadBytes];
    EncodeRecordHead(stored, static_cast<int16_t>(undo_follows), head);
    if (!WriteAll(fPtr, head, kCadRecordHeadBytes, 1)) return false;
    return WritePoints(fPtr, obPtr, stored.NumPts);
}

void SetObjectFileOverride(const OBJECT_TYPE* obPtr, int ident, int numpts) {
    drawingFile.relabelled = {obPtr, static_cast<int16_t>(ident), static_cast<int16_t>(numpts)};
}

void ResetDrawingFile() {
    drawingFile = FILE_STATE_TYPE{};
}

void WriteObjectFile(DosFile* fPtr, SYSINFO_TYPE* si) {
    bool written = WriteDrawing(fPtr, si);
    // Only a complete file replaces the old one; closing tells whether it did.
    if (DosClose(fPtr) != 0) written = false;
    if (!written) {
        StatusLine("File write error", si->ErrorColor);
        AudioError();
    }
}

void MapAndScale(OBJECT_TYPE* obPtr, float scalex, float scaley, int rescale) {
    for (int i = 0; i < obPtr->NumPts; ++i) {
        if (rescale) {
            obPtr->vPts[i].x = obPtr->vPts[i].x * scalex;
            obPtr->vPts[i].y = obPtr->vPts[i].y * scaley;
        }
        MapToScreen(&obPtr->vPts[i], &obPtr->sPts[i]);
    }
    if (!rescale) return;
    for (int k = 0; k < 2; ++k) {
        obPtr->vAxis[k].x = obPtr->vAxis[k].x * scalex;
        obPtr->vAxis[k].y = obPtr->vAxis[k].y * scaley;
        MapToScreen(&obPtr->vAxis[k], &obPtr->sAxis[k]);
    }
    CenterMinMaxObject(obPtr);
}

void ReadObjectFile(DosFile* fPtr, SYSINFO_TYPE* si) {
    ReadDrawingFile(fPtr, si);
}

READ_RESULT ReadDrawingFile(DosFile* fPtr, SYSINFO_TYPE* si) {
    const READ_RESULT result = ReadDrawing(fPtr, si);
    DosClose(fPtr);
    AudioSelect();
    return result;
}

bool WriteRecoveryDrawing(char* name, int size) {
    if (name == nullptr || size < 1) return false;
    name[0] = '\0';
    if (SavedObjectCount(&shell.Si) == 0) return true;
    for (int n = 1; n <= kMostRecoveryFiles; ++n) {
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, "KORVEL-RECOVERY-%d.CAD", n);
        if (static_cast<int>(std::strlen(candidate)) >= size) return false;
        if (DosFileExists(candidate)) continue;
        DosFile* file = DosCreateNew(candidate);
        if (file == nullptr) return false;
        const bool written = WriteDrawing(file, &shell.Si);
        if (DosClose(file) != 0 || !written) {
            if (DosFileExists(candidate)) continue;  // taken meanwhile: try the next name
            return false;
        }
        std::snprintf(name, size, "%s", candidate);
        return true;
    }
    return false;
}
