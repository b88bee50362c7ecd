// SPDX-License-Identifier: GPL-2.0-or-later
// Reading values out of a drawing file's bytes in tests, through the program's
// own decoder. A read past the end fails the test instead of reading garbage.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "files/cad_format.h"

inline bool HasBytes(const std::string& bytes, size_t at, size_t size) {
    if (at <= bytes.size() && size <= bytes.size() - at) return true;
    ADD_FAILURE() << "the file has " << bytes.size() << " bytes; wanted " << size << " at " << at;
    return false;
}

inline CadHeader HeaderOf(const std::string& bytes) {
    return HasBytes(bytes, 0, kCadHeaderBytes) ? DecodeCadHeader(bytes.data()) : CadHeader{};
}

inline CadRecordHead RecordHeadAt(const std::string& bytes, size_t at) {
    if (!HasBytes(bytes, at, kCadRecordHeadBytes)) return {};
    return DecodeRecordHead(bytes.data() + at);
}

inline VECTOR3D_TYPE PointAt(const std::string& bytes, size_t at) {
    if (!HasBytes(bytes, at, kCadPointBytes)) return {};
    return DecodePoint(bytes.data() + at);
}
