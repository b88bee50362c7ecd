// SPDX-License-Identifier: GPL-2.0-or-later
// A byte-exact walk through a drawing file: every record with the offset it
// starts at, and the first fault with the offset where it lies. It accepts
// exactly what the program's reader accepts, so "check" can say where and why
// a file would be refused, which the reader itself only shows as a status line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/datamodel.h"
#include "files/cad_format.h"

struct CadRecord {
    size_t offset = 0;     // first byte of the record
    OBJECT_TYPE fields{};  // Ident to vAxis as stored; sPts, vPts and Undo stay null
    int16_t undo_follows = 0;
    std::vector<VECTOR3D_TYPE> points;  // the model, as stored
};

struct CadEntry {
    CadRecord object;
    std::optional<CadRecord> undo;
};

struct CadFault {
    size_t offset = 0;
    std::string reason;
};

struct CadScan {
    size_t size = 0;           // bytes in the file
    bool header_read = false;  // the three header values below are valid
    int16_t file_maxx = 0;
    int16_t file_maxy = 0;
    int16_t file_totalrecords = 0;
    std::vector<CadEntry> entries;  // every entry read whole before the fault
    std::optional<CadFault> fault;  // the first fault, lowest offset first
};

// Which faults a scan reports. check reports every fault a file can meet; a
// picture of the drawing on one screen reports only what stops the program's
// reader on that screen, so it shows whatever the program would show.
struct ScanRules {
    // Coordinates must survive stretching to this screen (largest x and y);
    // without one, to every screen the program runs on.
    std::optional<std::pair<int, int>> only_screen;
    // False when the drawing is only shown on the screen it was saved on.
    bool stretched = true;
    // Bytes after the last object the header counts, which the reader never
    // reads, are a fault.
    bool refuse_trailing_bytes = true;
};

// The rules of the program's reader loading on the screen whose largest
// coordinates are maxx and maxy.
ScanRules LoadingRules(int maxx, int maxy);
// The rules of the reader loading on the screen the drawing was saved on.
ScanRules OwnScreenRules();

CadScan ScanDrawing(const std::string& bytes, const ScanRules& rules = {});

// Names of kinds and operations as the tool prints them ("kind 9" for others).
std::string KindName(int ident);
std::string OperationName(int operation);
