// SPDX-License-Identifier: GPL-2.0-or-later
// Small drawing files made in a test, through the program's own encoder, for
// the cases a drawing made with the program would hide: a coordinate just
// short of a whole pixel, a depth the program's commands never give.
#pragma once

#include <string>
#include <vector>

#include "base/datamodel.h"
#include "files/cad_format.h"

struct DrawingObject {
    int16_t ident = LINE_OBJECT;
    std::vector<VECTOR3D_TYPE> points;
    int16_t per_side = 0;  // spun objects: points in each ring
};

// A file saved on a screen whose largest coordinates are maxx and maxy,
// holding the objects in order, none with a previous version.
inline std::string DrawingBytes(int16_t maxx, int16_t maxy,
                                const std::vector<DrawingObject>& objects) {
    std::string bytes(kCadHeaderBytes, '\0');
    EncodeCadHeader({maxx, maxy, static_cast<int16_t>(objects.size())}, bytes.data());
    for (const DrawingObject& object : objects) {
        OBJECT_TYPE fields{};
        fields.Ident = object.ident;
        fields.Operation = OP_CREATE;
        fields.NumPts = static_cast<int16_t>(object.points.size());
        fields.PtsPerSide = object.per_side;
        fields.vCenter = {0.0f, 0.0f, 0.0f, 1.0f};
        std::string record(kCadRecordHeadBytes, '\0');
        EncodeRecordHead(fields, 0, record.data());
        bytes += record;
        for (const VECTOR3D_TYPE& point : object.points) {
            std::string stored(kCadPointBytes, '\0');
            EncodePoint(point, stored.data());
            bytes += stored;
        }
    }
    return bytes;
}
