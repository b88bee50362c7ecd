// SPDX-License-Identifier: GPL-2.0-or-later
// The heavy drawing the benchmarks share: 200 spun objects of about 2000
// points each (a 167-point wavy profile spun in 30-degree steps: 2004 points,
// 1992 facets and 4163 lines each), made by the engine on the built-in
// virtual PC in VGA high mode.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/datamodel.h"
#include "engine/objops.h"
#include "files/cad_format.h"
#include "platform/bgi.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "ui/menu.h"

inline void StartVga() {
    static bool started = false;
    if (started) return;
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    shell.graf.Max = {static_cast<int16_t>(getmaxx()), static_cast<int16_t>(getmaxy())};
    shell.graf.MaxColor = static_cast<int16_t>(getmaxcolor());
    shell.graf.Driver = VGA;
    shell.graf.Mode = VGAHI;
    InizMenuDriver(&shell.graf);
    shell.Si.ObjectColor = 15;
    started = true;
}

// A made object in its own slot, filled with the given 3-D points.
inline OBJECT_TYPE* MakeObject(int ident, const std::vector<VECTOR3D_TYPE>& pts) {
    OBJECT_TYPE* ob = nullptr;
    CreateObject(&ob, ident, static_cast<int>(pts.size()), 0, OP_CREATE);
    for (size_t i = 0; i < pts.size(); ++i) {
        ob->vPts[i] = pts[i];
        MapToScreen(&ob->vPts[i], &ob->sPts[i]);
    }
    CenterMinMaxObject(ob);
    return ob;
}

// A wavy profile of n points down the work area, x from about left to right.
inline std::vector<VECTOR3D_TYPE> Profile(int n, float x0, float y0, float height) {
    std::vector<VECTOR3D_TYPE> pts(n);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        pts[i] = {x0 + 30.0f * std::sin(6.0f * t), y0 + height * t, 0.0f, 1.0f};
    }
    return pts;
}

// Replaces the drawing with the heavy one (or its first objects only);
// returns how many lines it draws.
inline int64_t MakeHeavyDrawing(int objects = 200) {
    StartVga();
    DestroyAllObjects();
    int64_t segments = 0;
    for (int k = 0; k < objects; ++k) {
        const int slot = GetObjectIndex();
        const float x = 60.0f + static_cast<float>((k * 37) % 500);
        const float y = 30.0f + static_cast<float>((k * 53) % 60);
        shell.Si.ObjectList[slot] = MakeObject(POLYGON_OBJECT, Profile(167, x, y, 350.0f));
        const int16_t ax = static_cast<int16_t>(x + 40.0f);
        Spin3dObject(&shell.Si.ObjectList[slot], 30.0f, {ax, 20}, {ax, 440});
        DestroyObject(&shell.Si.ObjectList[slot]->Undo);
        const OBJECT_TYPE* spun = shell.Si.ObjectList[slot];
        const int rings = spun->NumPts / spun->PtsPerSide;
        segments += (spun->NumPts - rings) + spun->PtsPerSide * (rings + 1);
    }
    return segments;
}

// The drawing as the bytes of a drawing file saved on the VGA screen.
inline std::string DrawingFileBytes() {
    std::string bytes(kCadHeaderBytes, '\0');
    int16_t count = 0;
    for (int slot = 0; slot < shell.Si.TotalObjects; ++slot)
        count += shell.Si.ObjectList[slot] != nullptr;
    EncodeCadHeader({639, 479, count}, bytes.data());
    for (int slot = 0; slot < shell.Si.TotalObjects; ++slot) {
        const OBJECT_TYPE* ob = shell.Si.ObjectList[slot];
        if (ob == nullptr) continue;
        std::string record(kCadRecordHeadBytes, '\0');
        EncodeRecordHead(*ob, 0, record.data());
        bytes += record;
        for (int i = 0; i < ob->NumPts; ++i) {
            char point[kCadPointBytes];
            EncodePoint(ob->vPts[i], point);
            bytes.append(point, kCadPointBytes);
        }
    }
    return bytes;
}
