// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/cad_format.h"

#include <cstring>

namespace {

const unsigned char* Bytes(const void* in) {
    return static_cast<const unsigned char*>(in);
}

unsigned char* Bytes(void* out) {
    return static_cast<unsigned char*>(out);
}

VIEW_COORD_TYPE DecodeCoord(const unsigned char* in) {
    return {DecodeCadInt16(in), DecodeCadInt16(in + 2)};
}

void EncodeCoord(const VIEW_COORD_TYPE& coord, unsigned char* out) {
    EncodeCadInt16(coord.x, out);
    EncodeCadInt16(coord.y, out + 2);
}

}  // namespace

int16_t DecodeCadInt16(const void* in) {
    const unsigned char* b = Bytes(in);
    // The low byte comes first; the assembled 16-bit pattern is then read as signed, so bytes 0xFF
    // 0xFF give -1 and 0x00 0x80 give -32768.
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

float DecodeCadFloat(const void* in) {
    const unsigned char* b = Bytes(in);
    uint32_t bits = 0;
    // The four bytes are gathered low byte first into one 32-bit pattern, which memcpy then gives
    // the float's representation without breaking aliasing rules.
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(b[i]) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

CadHeader DecodeCadHeader(const void* in) {
    const unsigned char* b = Bytes(in);
    return {DecodeCadInt16(b + kCadMaxXAt), DecodeCadInt16(b + kCadMaxYAt),
            DecodeCadInt16(b + kCadCountAt)};
}

CadRecordHead DecodeRecordHead(const void* in) {
    const unsigned char* b = Bytes(in);
    // Fields this function does not decode, such as the point arrays and Undo, keep the zero
    // values from CadRecordHead's initialiser.
    CadRecordHead head;
    OBJECT_TYPE& f = head.fields;
    f.Ident = DecodeCadInt16(b + kCadIdentAt);
    f.Operation = DecodeCadInt16(b + kCadOperationAt);
    f.NumPts = DecodeCadInt16(b + kCadNumPtsAt);
    f.PtsPerSide = DecodeCadInt16(b + kCadPtsPerSideAt);
    f.sMin = DecodeCoord(b + kCadSMinAt);
    f.sMax = DecodeCoord(b + kCadSMaxAt);
    f.vCenter = DecodePoint(b + kCadCenterAt);
    f.sAxis[0] = DecodeCoord(b + kCadSAxisAt);
    // Each screen coordinate takes 4 bytes, so the second axis end lies at 36, right after the
    // first at 32.
    f.sAxis[1] = DecodeCoord(b + kCadSAxisAt + 4);
    f.vAxis[0] = DecodePoint(b + kCadVAxisAt);
    // The second axis vector follows the first by one point, at 40 + 16 = 56, and ends at 72,
    // where undo_follows begins.
    f.vAxis[1] = DecodePoint(b + kCadVAxisAt + kCadPointBytes);
    head.undo_follows = DecodeCadInt16(b + kCadUndoFollowsAt);
    return head;
}

// Values come back as stored, NaN and infinities included; the reader in files/file.cpp rejects
// them afterwards.
VECTOR3D_TYPE DecodePoint(const void* in) {
    const unsigned char* b = Bytes(in);
    return {DecodeCadFloat(b), DecodeCadFloat(b + 4), DecodeCadFloat(b + 8),
            DecodeCadFloat(b + 12)};
}

void EncodeCadInt16(int16_t value, void* out) {
    unsigned char* b = Bytes(out);
    // Going through uint16_t gives the two's-complement pattern, so -1 is written as 0xFF 0xFF and
    // the shift works on an unsigned value.
    const auto bits = static_cast<uint16_t>(value);
    b[0] = static_cast<unsigned char>(bits & 0xFF);
    b[1] = static_cast<unsigned char>(bits >> 8);
}

void EncodeCadFloat(float value, void* out) {
    unsigned char* b = Bytes(out);
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFF);
}

void EncodeCadHeader(const CadHeader& header, void* out) {
    unsigned char* b = Bytes(out);
    EncodeCadInt16(header.maxx, b + kCadMaxXAt);
    EncodeCadInt16(header.maxy, b + kCadMaxYAt);
    EncodeCadInt16(header.count, b + kCadCountAt);
}

// The field order and offsets mirror DecodeRecordHead, and together they cover all 74 bytes, so a
// head read back equals the one written.
void EncodeRecordHead(const OBJECT_TYPE& f, int16_t undo_follows, void* out) {
    unsigned char* b = Bytes(out);
    EncodeCadInt16(f.Ident, b + kCadIdentAt);
    EncodeCadInt16(f.Operation, b + kCadOperationAt);
    EncodeCadInt16(f.NumPts, b + kCadNumPtsAt);
    EncodeCadInt16(f.PtsPerSide, b + kCadPtsPerSideAt);
    EncodeCoord(f.sMin, b + kCadSMinAt);
    EncodeCoord(f.sMax, b + kCadSMaxAt);
    EncodePoint(f.vCenter, b + kCadCenterAt);
    EncodeCoord(f.sAxis[0], b + kCadSAxisAt);
    EncodeCoord(f.sAxis[1], b + kCadSAxisAt + 4);
    EncodePoint(f.vAxis[0], b + kCadVAxisAt);
    EncodePoint(f.vAxis[1], b + kCadVAxisAt + kCadPointBytes);
    EncodeCadInt16(undo_follows, b + kCadUndoFollowsAt);
}

// x, y, z and h take 4 bytes each, at offsets 0, 4, 8 and 12.
void EncodePoint(const VECTOR3D_TYPE& point, void* out) {
    unsigned char* b = Bytes(out);
    EncodeCadFloat(point.x, b);
    EncodeCadFloat(point.y, b + 4);
    EncodeCadFloat(point.z, b + 8);
    EncodeCadFloat(point.h, b + 12);
}
