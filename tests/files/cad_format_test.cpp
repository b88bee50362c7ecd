// SPDX-License-Identifier: GPL-2.0-or-later
// The byte layout of drawing files on its own: low byte first, floats bit for
// bit, and every field of a record head where the file keeps it.
#include "files/cad_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Renders each byte as two upper-case hex digits joined by single spaces, e.g. {0x7F, 0x02} gives
// "7F 02"; the trailing space is dropped, and no bytes give an empty string.
std::string Hex(const unsigned char* bytes, size_t size) {
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        // Room for two digits, the space and the terminating NUL that snprintf writes.
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", bytes[i]);
        text += pair;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

// Copies the float's bits out unchanged, so comparisons tell -0.0f from 0.0f and see a NaN's
// payload, which == on floats cannot.
uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Covers zero, a screen width and both ends of the 16-bit range: 639 is 0x027F, stored 7F then 02,
// and -2 is 0xFFFE in two's complement.
TEST(CadFormat, IntegersAreLowByteFirstAndKeepTheirSign) {
    const struct {
        int16_t value;
        const char* bytes;
    } cases[] = {{0, "00 00"}, {639, "7F 02"}, {-2, "FE FF"}, {32767, "FF 7F"}, {-32768, "00 80"}};
    for (const auto& c : cases) {
        unsigned char bytes[2];
        EncodeCadInt16(c.value, bytes);
        EXPECT_EQ(Hex(bytes, 2), c.bytes) << c.value;
        EXPECT_EQ(DecodeCadInt16(bytes), c.value) << c.value;
    }
}

TEST(CadFormat, FloatsTravelBitForBit) {
    // A quiet NaN whose mantissa carries a payload; its expected bytes are 0x7FC12345 written low
    // byte first.
    const float quiet_nan_with_payload = [] {
        const uint32_t bits = 0x7FC12345;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }();
    const struct {
        float value;
        const char* bytes;
    } cases[] = {
        {1.0f, "00 00 80 3F"},
        {-0.0f, "00 00 00 80"},
        {150.0f, "00 00 16 43"},
        {std::numeric_limits<float>::denorm_min(), "01 00 00 00"},
        {-std::numeric_limits<float>::infinity(), "00 00 80 FF"},
        {quiet_nan_with_payload, "45 23 C1 7F"},
    };
    for (const auto& c : cases) {
        unsigned char bytes[4];
        EncodeCadFloat(c.value, bytes);
        EXPECT_EQ(Hex(bytes, 4), c.bytes) << c.value;
        // Bits are compared, not values, because a NaN never equals itself and -0.0f equals 0.0f.
        EXPECT_EQ(Bits(DecodeCadFloat(bytes)), Bits(c.value)) << c.value;
    }
}

// Each field gets its own value, so a field written to or read from another
// field's place shows.
TEST(CadFormat, EveryFieldOfARecordHeadHasItsOwnPlace) {
    // Value-initialised, so the pointer fields start null; the decoded head is expected to leave
    // them null as well.
    OBJECT_TYPE f{};
    f.Ident = SPIN3D_OBJECT;
    f.Operation = OP_ROTATE_Z;
    f.NumPts = 12;
    f.PtsPerSide = 4;
    f.sMin = {-5, 6};
    f.sMax = {700, 800};
    f.vCenter = {1.5f, 2.5f, 3.5f, 4.5f};
    f.sAxis[0] = {9, 10};
    f.sAxis[1] = {11, -12};
    f.vAxis[0] = {13.0f, 14.0f, 15.0f, 16.0f};
    f.vAxis[1] = {17.0f, 18.0f, 19.0f, -20.0f};
    // One spare byte past the head catches an encoder that writes beyond kCadRecordHeadBytes.
    unsigned char bytes[kCadRecordHeadBytes + 1];
    bytes[kCadRecordHeadBytes] = 0xAB;  // the byte after the head stays untouched
    EncodeRecordHead(f, 1, bytes);
    EXPECT_EQ(bytes[kCadRecordHeadBytes], 0xAB);

    EXPECT_EQ(DecodeCadInt16(bytes + kCadIdentAt), SPIN3D_OBJECT);
    EXPECT_EQ(DecodeCadInt16(bytes + kCadPtsPerSideAt), 4);
    // Offsets inside a field: +2 is the y of a screen coordinate pair, +12 the fourth float (h) of
    // a point, and kCadPointBytes steps on to the second axis point.
    EXPECT_EQ(DecodeCadInt16(bytes + kCadSMaxAt + 2), 800);
    EXPECT_EQ(DecodeCadFloat(bytes + kCadCenterAt + 12), 4.5f);
    EXPECT_EQ(DecodeCadInt16(bytes + kCadSAxisAt + 6), -12);
    EXPECT_EQ(DecodeCadFloat(bytes + kCadVAxisAt + kCadPointBytes + 12), -20.0f);
    EXPECT_EQ(DecodeCadInt16(bytes + kCadUndoFollowsAt), 1);
    // undo_follows fills the last two bytes of the head.
    EXPECT_EQ(kCadUndoFollowsAt + 2, kCadRecordHeadBytes);

    const CadRecordHead head = DecodeRecordHead(bytes);
    const OBJECT_TYPE& g = head.fields;
    EXPECT_EQ(head.undo_follows, 1);
    EXPECT_EQ(g.Ident, f.Ident);
    EXPECT_EQ(g.Operation, f.Operation);
    EXPECT_EQ(g.NumPts, f.NumPts);
    EXPECT_EQ(g.PtsPerSide, f.PtsPerSide);
    // memcmp compares the float fields byte for byte rather than by value.
    EXPECT_EQ(std::memcmp(&g.sMin, &f.sMin, sizeof g.sMin), 0);
    EXPECT_EQ(std::memcmp(&g.sMax, &f.sMax, sizeof g.sMax), 0);
    EXPECT_EQ(std::memcmp(&g.vCenter, &f.vCenter, sizeof g.vCenter), 0);
    EXPECT_EQ(std::memcmp(g.sAxis, f.sAxis, sizeof g.sAxis), 0);
    EXPECT_EQ(std::memcmp(g.vAxis, f.vAxis, sizeof g.vAxis), 0);
    EXPECT_EQ(g.sPts, nullptr);
    EXPECT_EQ(g.vPts, nullptr);
    EXPECT_EQ(g.Undo, nullptr);
}

TEST(CadFormat, HeaderAndPointRoundTrip) {
    unsigned char header[kCadHeaderBytes];
    // The header fields are maxx, maxy and count: 349 is 0x015D and -1 is FF FF.
    EncodeCadHeader({639, 349, -1}, header);
    EXPECT_EQ(Hex(header, kCadHeaderBytes), "7F 02 5D 01 FF FF");
    const CadHeader back = DecodeCadHeader(header);
    EXPECT_EQ(back.maxx, 639);
    EXPECT_EQ(back.maxy, 349);
    EXPECT_EQ(back.count, -1);

    unsigned char point[kCadPointBytes];
    // A point is four floats x, y, z, h; 100.0f is 0x42C80000, stored as 00 00 C8 42.
    EncodePoint({100.0f, 50.0f, 0.0f, 1.0f}, point);
    EXPECT_EQ(Hex(point, kCadPointBytes), "00 00 C8 42 00 00 48 42 00 00 00 00 00 00 80 3F");
    const VECTOR3D_TYPE p = DecodePoint(point);
    EXPECT_EQ(p.x, 100.0f);
    EXPECT_EQ(p.y, 50.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.h, 1.0f);
}

}  // namespace
