// SPDX-License-Identifier: GPL-2.0-or-later
// The records every module shares: drawing objects, screen and 3-D points, the
// drawing state and the graphics description, with the codes kept in an object's
// Ident and Operation fields. The field order and widths are those of the drawing
// file, so keep them as they are.
#pragma once

#include <cstdint>

struct VIEW_COORD_TYPE {
    int16_t x;
    int16_t y;
};

struct VECTOR3D_TYPE {
    float x;
    float y;
    float z;
    float h;
};

// Object kinds (Ident). Any other value is carried along but never drawn.
enum : int16_t {
    POINT_OBJECT = 0,
    LINE_OBJECT = 1,
    POLYGON_OBJECT = 2,
    SPIN3D_OBJECT = 3,
};

// What produced a version of an object (Operation). 5 is never produced.
enum : int16_t {
    OP_CREATE = 0,
    OP_TRANSLATE = 1,
    OP_ROTATE_X = 2,
    OP_ROTATE_Y = 3,
    OP_ROTATE_Z = 4,
    OP_SCALE = 6,
    OP_SPIN3D = 7,
    OP_ERASED = 8,
};

// Largest point count of one object: 32767 bytes of 3-D points, 16 bytes each.
constexpr int kMaxObjectPoints = 32767 / static_cast<int>(sizeof(VECTOR3D_TYPE));

struct OBJECT_TYPE {
    int16_t Ident;
    int16_t Operation;
    int16_t NumPts;
    int16_t PtsPerSide;
    VIEW_COORD_TYPE sMin;
    VIEW_COORD_TYPE sMax;
    VECTOR3D_TYPE vCenter;
    VIEW_COORD_TYPE sAxis[2];
    VECTOR3D_TYPE vAxis[2];
    VIEW_COORD_TYPE* sPts;  // owned, NumPts entries
    VECTOR3D_TYPE* vPts;    // owned, NumPts entries
    OBJECT_TYPE* Undo;      // owned previous version, whose own Undo is always null
};

struct SYSINFO_TYPE {
    OBJECT_TYPE** ObjectList;  // TotalObjects slots; a null slot is empty
    int16_t TotalObjects;
    int16_t TotalActiveObjects;
    int16_t ObjectColor;
    int16_t MenuColor;
    int16_t BkColor;
    int16_t ErrorColor;
    int16_t MenuBkColor;
    int16_t ObjectSelectColor;
    int16_t ShowMousePos;
};

struct GRAPH_DESCR_TYPE {
    VIEW_COORD_TYPE Max;
    int16_t MaxColor;
    int16_t Driver;
    int16_t Mode;
};

enum STATUS_TYPE { SUCCEEDED = 0, FAILED = 1 };

// Graphics drivers the program tells apart.
enum : int16_t { CGA_DRIVER = 1, MCGA_DRIVER = 2, EGA_DRIVER = 3, VGA_DRIVER = 9 };
