// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes of a drawing file, and nothing else: no file access, no drawing.
// Every value is little-endian, low byte first, so a file reads the same on
// any host: 16-bit integers and 32-bit IEEE floats. A file is a header, then
// per object a record head followed by its points; a record head whose
// undo_follows is not 0 is followed by the object's previous version, stored
// the same way. The program's reader and writer, korvel-cad and the tests all
// go through these, so the layout is written down once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/datamodel.h"

constexpr size_t kCadHeaderBytes = 6;
constexpr size_t kCadRecordHeadBytes = 74;  // a record without its points
constexpr size_t kCadPointBytes = 16;

// Where the fields lie inside the header and a record head, for tools that
// name the byte where a fault is.
constexpr size_t kCadMaxXAt = 0;
constexpr size_t kCadMaxYAt = 2;
constexpr size_t kCadCountAt = 4;
constexpr size_t kCadIdentAt = 0;
constexpr size_t kCadOperationAt = 2;
constexpr size_t kCadNumPtsAt = 4;
constexpr size_t kCadPtsPerSideAt = 6;
constexpr size_t kCadSMinAt = 8;
constexpr size_t kCadSMaxAt = 12;
constexpr size_t kCadCenterAt = 16;
constexpr size_t kCadSAxisAt = 32;  // 2 coordinates of 4 bytes
constexpr size_t kCadVAxisAt = 40;  // 2 vectors of 16 bytes
constexpr size_t kCadUndoFollowsAt = 72;

struct CadHeader {
    int16_t maxx = 0;   // largest x of the screen the drawing was saved on
    int16_t maxy = 0;   // largest y
    int16_t count = 0;  // objects (entries) that follow
};

struct CadRecordHead {
    OBJECT_TYPE fields{};  // Ident to vAxis as stored; sPts, vPts and Undo stay null
    int16_t undo_follows = 0;
};

// Decoders read exactly the stated number of bytes from `in`; encoders write
// exactly that many to `out`. Plain pointers, so a byte array, a std::string's
// data or a buffer read from a file all serve.
int16_t DecodeCadInt16(const void* in);          // 2 bytes
float DecodeCadFloat(const void* in);            // 4 bytes
CadHeader DecodeCadHeader(const void* in);       // kCadHeaderBytes
CadRecordHead DecodeRecordHead(const void* in);  // kCadRecordHeadBytes
VECTOR3D_TYPE DecodePoint(const void* in);       // kCadPointBytes

void EncodeCadInt16(int16_t value, void* out);
void EncodeCadFloat(float value, void* out);
void EncodeCadHeader(const CadHeader& header, void* out);
// Only the stored fields of `fields` are written: its point arrays and Undo are not.
void EncodeRecordHead(const OBJECT_TYPE& fields, int16_t undo_follows, void* out);
void EncodePoint(const VECTOR3D_TYPE& point, void* out);
