// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/objops.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/bgi.h"
#include "platform/heap.h"
#include "ui/menu.h"

ENGINE_STATE_TYPE engine;

namespace {

constexpr int kMaxRecordPoints = INT16_MAX;  // what NumPts, a signed 16-bit field, can count

void Report(ENGINE_REPORT report) {
    if (engine.report != nullptr) engine.report(report);
}

int16_t SaturateToInt16(int value) {
    if (value > 32767) return 32767;
    if (value < -32768) return -32768;
    return static_cast<int16_t>(value);
}

OBJECT_TYPE* NewRecord() {
    auto* record = static_cast<OBJECT_TYPE*>(farmalloc(sizeof(OBJECT_TYPE)));
    if (record != nullptr) std::memset(record, 0, sizeof *record);
    return record;
}

void ReleaseArrays(OBJECT_TYPE* record) {
    farfree(record->sPts);
    farfree(record->vPts);
    record->sPts = nullptr;
    record->vPts = nullptr;
}

// Both point arrays of numpts entries, or neither (false) when memory runs out.
bool AllocateArrays(OBJECT_TYPE* record, int numpts) {
    record->sPts = nullptr;
    record->vPts = nullptr;
    if (numpts == 0) return true;
    record->sPts = static_cast<VIEW_COORD_TYPE*>(
        farmalloc(static_cast<unsigned long>(numpts) * sizeof(VIEW_COORD_TYPE)));
    if (record->sPts == nullptr) return false;
    record->vPts = static_cast<VECTOR3D_TYPE*>(
        farmalloc(static_cast<unsigned long>(numpts) * sizeof(VECTOR3D_TYPE)));
    if (record->vPts == nullptr) {
        ReleaseArrays(record);
        return false;
    }
    return true;
}

void SetFreshVersion(OBJECT_TYPE* record, int objectname, int numpts, int ptsperside, int transform,
                     OBJECT_TYPE* previous) {
    record->Ident = static_cast<int16_t>(objectname);
    record->Operation = static_cast<int16_t>(transform);
    record->NumPts = static_cast<int16_t>(numpts);
    record->PtsPerSide = static_cast<int16_t>(ptsperside);
    // Bounds and centre are the caller's to compute; a recycled record must not
    // carry the stale ones of the version it held before.
    record->sMin = {0, 0};
    record->sMax = {0, 0};
    record->vCenter = {0.0f, 0.0f, 0.0f, 1.0f};
    record->sAxis[0] = {0, 0};
    record->sAxis[1] = {0, 0};
    record->vAxis[0] = {0.0f, 0.0f, 0.0f, 0.0f};
    record->vAxis[1] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < numpts; ++i) {
        record->vPts[i] = {0.0f, 0.0f, 0.0f, 1.0f};
        record->sPts[i] = {0, 0};
    }
    record->Undo = previous;
}

// Where the screen's origin lies in the work-area viewport.
struct ViewportOffset {
    int x;
    int y;
};

void DrawPoints(const OBJECT_TYPE* ob, ViewportOffset o, int color) {
    for (int i = 0; i < ob->NumPts; ++i) putpixel(ob->sPts[i].x - o.x, ob->sPts[i].y - o.y, color);
}

void DrawLine(const OBJECT_TYPE* ob, ViewportOffset o) {
    if (ob->NumPts < 2) return;
    line(ob->sPts[0].x - o.x, ob->sPts[0].y - o.y, ob->sPts[1].x - o.x, ob->sPts[1].y - o.y);
}

void DrawPolyline(const OBJECT_TYPE* ob, ViewportOffset o) {
    if (ob->NumPts < 1) return;
    moveto(ob->sPts[0].x - o.x, ob->sPts[0].y - o.y);
    for (int i = 0; i < ob->NumPts; ++i) lineto(ob->sPts[i].x - o.x, ob->sPts[i].y - o.y);
}

// Every ring as an open poly-line, then one closed path through the same point
// of every ring. A ring size below 1 (from a damaged file) never closes a ring:
// all points make one poly-line and there are no meridians.
void DrawSpun(const OBJECT_TYPE* ob, ViewportOffset o) {
    const int n = ob->NumPts;
    const int side = ob->PtsPerSide;
    if (n < 1) return;
    const VIEW_COORD_TYPE* p = ob->sPts;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (k == 0)
            moveto(p[i].x - o.x, p[i].y - o.y);
        else
            lineto(p[i].x - o.x, p[i].y - o.y);
        if (++k == side) k = 0;
    }
    for (int j = 0; j < side && j < n; ++j) {
        moveto(p[j].x - o.x, p[j].y - o.y);
        for (int i = j; i < n; i += side) lineto(p[i].x - o.x, p[i].y - o.y);
        lineto(p[j].x - o.x, p[j].y - o.y);
    }
}

// How many rings a spin in steps of degree_step makes: never fewer than one, and
// a negative step turns the other way round rather than making a negative count.
double RingCount(float degree_step) {
    double sides = std::trunc(360.0 / static_cast<double>(degree_step));
    if (std::isnan(sides)) return 1.0;
    sides = std::fabs(sides);
    return sides < 1.0 ? 1.0 : sides;
}

// The composite that turns a point one step about the axis from axis1 to axis2.
void BuildSpinStep(MATRIX3D_TYPE* c, float degree_step, VIEW_COORD_TYPE axis1,
                   VIEW_COORD_TYPE axis2, const VECTOR3D_TYPE& origin) {
    MATRIX3D_TYPE t, b, r, a;
    TranslateMat3d(&t, -origin.x, -origin.y, -origin.z);
    TranslateMat3d(&b, origin.x, origin.y, origin.z);
    if (axis1.x == axis2.x) {
        RotMatDeg3dY(&r, degree_step);
    } else if (axis1.y == axis2.y) {
        RotMatDeg3dX(&r, degree_step);
    } else {
        // A slanted axis is first laid onto the Y or X axis; which one follows
        // from the signed comparison, so the sense of the turn does too.
        float dx = static_cast<float>(axis1.x - axis2.x);
        float dy = static_cast<float>(axis1.y - axis2.y);
        if (dy > dx) {
            double angle = std::atan(static_cast<double>(dx) / static_cast<double>(dy));
            RotMatRad3dZ(&a, static_cast<float>(angle));
            RotMatDeg3dY(&r, degree_step);
        } else {
            double angle = std::atan(static_cast<double>(dy) / static_cast<double>(dx));
            RotMatRad3dZ(&a, static_cast<float>(-angle));
            RotMatDeg3dX(&r, degree_step);
        }
        Mult3d(&t, &a, c);
        Mult3d(c, &r, c);
        Transpose3d(&a);
        Mult3d(c, &a, c);
        Mult3d(c, &b, c);
        return;
    }
    Mult3d(&t, &r, c);
    Mult3d(c, &b, c);
}

bool IsFinite(const VECTOR3D_TYPE& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.h);
}

// Whether every point the transformation makes of ob is a number: a huge
// coordinate scaled or turned can overflow, and a version holding infinities
// could be neither drawn sensibly nor saved in a file the program reads back.
bool StaysFinite(const MATRIX3D_TYPE* xfrm, const OBJECT_TYPE* ob) {
    VECTOR3D_TYPE moved;
    for (int i = 0; i < ob->NumPts; ++i) {
        VectMatMult3d(&ob->vPts[i], xfrm, &moved);
        if (!IsFinite(moved)) return false;
    }
    if (ob->Ident != SPIN3D_OBJECT) return true;
    for (const VECTOR3D_TYPE& end : ob->vAxis) {
        VectMatMult3d(&end, xfrm, &moved);
        if (!IsFinite(moved)) return false;
    }
    return true;
}

// Whether every ring of a spin stays finite, turned step by step as the spin
// turns them.
bool SpinStaysFinite(const OBJECT_TYPE* profile, const MATRIX3D_TYPE* step, int rings) {
    std::vector<VECTOR3D_TYPE> ring(profile->vPts, profile->vPts + profile->NumPts);
    for (int r = 1; r < rings; ++r) {
        for (VECTOR3D_TYPE& point : ring) {
            VECTOR3D_TYPE turned;
            VectMatMult3d(&point, step, &turned);
            if (!IsFinite(turned)) return false;
            point = turned;
        }
    }
    return true;
}

// The slot's object transformed into a new version made by operation, the
// old one kept as its history; refused, with the object unchanged, when the
// result would not be finite.
bool TransformIntoNewVersion(OBJECT_TYPE** obPtr, const MATRIX3D_TYPE* xfrm, int operation) {
    OBJECT_TYPE* old = *obPtr;
    if (old == nullptr) return false;
    if (!StaysFinite(xfrm, old)) {
        Report(REPORT_NOT_FINITE);
        return false;
    }
    if (!CreateObject(obPtr, old->Ident, old->NumPts, old->PtsPerSide, operation)) return false;
    ApplyTransform(xfrm, old, *obPtr);
    return true;
}

}  // namespace

void ResetEngine() {
    engine = ENGINE_STATE_TYPE{};
}

void SetEngineReporter(EngineReporter reporter) {
    engine.report = reporter;
}

int16_t TruncToScreen(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 32767.0) return 32767;
    if (value <= -32768.0) return -32768;
    return static_cast<int16_t>(value);
}

bool CreateObject(OBJECT_TYPE** curOb, int objectname, int numpts, int ptsperside, int transform) {
    // A count the record cannot hold is refused like a block that cannot be had;
    // a count of 0 gives a version without arrays, which draws nothing.
    if (numpts < 0) numpts = 0;
    OBJECT_TYPE* current = *curOb;
    OBJECT_TYPE* record = nullptr;
    bool ok = numpts <= kMaxRecordPoints;
    if (ok && (current == nullptr || current->Undo == nullptr)) {
        record = NewRecord();
        ok = record != nullptr && AllocateArrays(record, numpts);
    } else if (ok) {
        // The version two steps back becomes the new one; its arrays serve again
        // when the count is unchanged.
        record = current->Undo;
        current->Undo = nullptr;
        if (record->NumPts != numpts || (numpts > 0 && record->vPts == nullptr)) {
            ReleaseArrays(record);
            ok = AllocateArrays(record, numpts);
        }
    }
    if (!ok) {
        if (record != nullptr) {
            ReleaseArrays(record);
            farfree(record);
        }
        Report(REPORT_NO_MEMORY);
        return false;
    }
    SetFreshVersion(record, objectname, numpts, ptsperside, transform, current);
    *curOb = record;
    return true;
}

void DestroyObject(OBJECT_TYPE** oldPtr) {
    OBJECT_TYPE* object = *oldPtr;
    if (object == nullptr) return;
    DestroyObject(&object->Undo);
    ReleaseArrays(object);
    farfree(object);
    *oldPtr = nullptr;
}

void DeleteObject(OBJECT_TYPE* obPtr) {
    if (obPtr == nullptr) return;
    obPtr->Operation = OP_ERASED;
    DrawObject(obPtr, 0);
}

OBJECT_TYPE* UndoObject(OBJECT_TYPE* obPtr) {
    if (obPtr == nullptr) return nullptr;
    OBJECT_TYPE* previous = obPtr->Undo;
    if (previous == nullptr) {
        Report(REPORT_NO_UNDO);
        RedrawObject(obPtr, obPtr);
        return obPtr;
    }
    previous->Undo = obPtr;
    obPtr->Undo = nullptr;
    RedrawObject(obPtr, previous);
    return previous;
}

bool CopyObject(OBJECT_TYPE* oldPtr, OBJECT_TYPE** newPtr, float tx, float ty, float tz) {
    if (oldPtr == nullptr) return false;
    if (!CreateObject(newPtr, oldPtr->Ident, oldPtr->NumPts, oldPtr->PtsPerSide, OP_CREATE))
        return false;
    OBJECT_TYPE* copy = *newPtr;
    if (copy->NumPts > 0) {
        std::memcpy(copy->sPts, oldPtr->sPts, copy->NumPts * sizeof(VIEW_COORD_TYPE));
        std::memcpy(copy->vPts, oldPtr->vPts, copy->NumPts * sizeof(VECTOR3D_TYPE));
    }
    if (!TranslateObject(newPtr, tx, ty, tz)) {
        // A failed copy leaves nothing behind: an unmoved twin hidden under its
        // source would be counted and saved although the user was told it failed.
        DestroyObject(newPtr);
        return false;
    }
    DestroyObject(&(*newPtr)->Undo);
    (*newPtr)->Operation = OP_CREATE;
    return true;
}

bool TranslateObject(OBJECT_TYPE** obPtr, float tx, float ty, float tz) {
    MATRIX3D_TYPE m;
    TranslateMat3d(&m, tx, ty, tz);
    return TransformIntoNewVersion(obPtr, &m, OP_TRANSLATE);
}

bool ScaleObject(OBJECT_TYPE** obPtr, float xscale, float yscale, float zscale) {
    if (*obPtr == nullptr) return false;
    const VECTOR3D_TYPE c = (*obPtr)->vCenter;
    MATRIX3D_TYPE t, k;
    TranslateMat3d(&t, -c.x, -c.y, -c.z);
    ScaleDifferentialMat3d(&k, xscale, yscale, zscale);
    Mult3d(&t, &k, &k);
    TranslateMat3d(&t, c.x, c.y, c.z);
    Mult3d(&k, &t, &k);
    return TransformIntoNewVersion(obPtr, &k, OP_SCALE);
}

bool RotateObject(OBJECT_TYPE** obPtr, int axis_op, float centerx, float centery, float centerz,
                  float degrees) {
    if (*obPtr == nullptr) return false;
    // y grows downward on the screen, so the angle is negated to turn a positive
    // angle counter-clockwise as the user sees it.
    float r = Radians(degrees);
    MATRIX3D_TYPE a, b, rot;
    TranslateMat3d(&a, -centerx, -centery, -centerz);
    TranslateMat3d(&b, centerx, centery, centerz);
    switch (axis_op) {
        case OP_ROTATE_X:
            RotMatRad3dX(&rot, -r);
            break;
        case OP_ROTATE_Y:
            RotMatRad3dY(&rot, -r);
            break;
        case OP_ROTATE_Z:
            RotMatRad3dZ(&rot, -r);
            break;
        default:
            Identity3d(&rot);
            break;
    }
    Mult3d(&a, &rot, &rot);
    Mult3d(&rot, &b, &rot);
    return TransformIntoNewVersion(obPtr, &rot, axis_op);
}

void ApplyTransform(const MATRIX3D_TYPE* xfrm, OBJECT_TYPE* obPtr, OBJECT_TYPE* newPos) {
    // Always from the old 3-D points, never from screen points, so that pixel
    // truncation does not accumulate over repeated transformations.
    const int count = obPtr->NumPts < newPos->NumPts ? obPtr->NumPts : newPos->NumPts;
    for (int i = 0; i < count; ++i) {
        VectMatMult3d(&obPtr->vPts[i], xfrm, &newPos->vPts[i]);
        MapToScreen(&newPos->vPts[i], &newPos->sPts[i]);
    }
    RedrawObject(obPtr, newPos);
    if (obPtr->Ident == SPIN3D_OBJECT) {
        for (int k = 0; k < 2; ++k) {
            VectMatMult3d(&obPtr->vAxis[k], xfrm, &newPos->vAxis[k]);
            MapToScreen(&newPos->vAxis[k], &newPos->sAxis[k]);
        }
    }
    CenterMinMaxObject(newPos);
}

void CenterMinMaxObject(OBJECT_TYPE* obPtr) {
    if (obPtr == nullptr || obPtr->NumPts < 1) return;
    if (obPtr->NumPts == 1) {
        const VECTOR3D_TYPE& p = obPtr->vPts[0];
        obPtr->vCenter.x = p.x;
        obPtr->vCenter.y = p.y;
        obPtr->vCenter.z = p.z;
        obPtr->sMin = {SaturateToInt16(obPtr->sPts[0].x - 2),
                       SaturateToInt16(obPtr->sPts[0].y - 2)};
        obPtr->sMax = {SaturateToInt16(obPtr->sPts[0].x + 2),
                       SaturateToInt16(obPtr->sPts[0].y + 2)};
        return;
    }
    float lo[3] = {obPtr->vPts[0].x, obPtr->vPts[0].y, obPtr->vPts[0].z};
    float hi[3] = {lo[0], lo[1], lo[2]};
    for (int i = 1; i < obPtr->NumPts; ++i) {
        const float v[3] = {obPtr->vPts[i].x, obPtr->vPts[i].y, obPtr->vPts[i].z};
        for (int k = 0; k < 3; ++k) {
            if (v[k] < lo[k]) lo[k] = v[k];
            if (v[k] > hi[k]) hi[k] = v[k];
        }
    }
    float center[3];
    for (int k = 0; k < 3; ++k) {
        // Thin objects get 2 units more on each side, so they stay pickable.
        if (static_cast<double>(hi[k]) - lo[k] < 4.0) {
            hi[k] = static_cast<float>(static_cast<double>(hi[k]) + 2.0);
            lo[k] = static_cast<float>(static_cast<double>(lo[k]) - 2.0);
        }
        center[k] = static_cast<float>((static_cast<double>(hi[k]) - lo[k]) / 2.0 + lo[k]);
    }
    obPtr->vCenter.x = center[0];
    obPtr->vCenter.y = center[1];
    obPtr->vCenter.z = center[2];
    obPtr->sMin = {TruncToScreen(lo[0]), TruncToScreen(lo[1])};
    obPtr->sMax = {TruncToScreen(hi[0]), TruncToScreen(hi[1])};
}

void MapToScreen(const VECTOR3D_TYPE* vec, VIEW_COORD_TYPE* scr) {
    scr->x = TruncToScreen(vec->x);
    scr->y = TruncToScreen(vec->y);
}

bool Spin3dObject(OBJECT_TYPE** obPtr, float degree_step, VIEW_COORD_TYPE axis1,
                  VIEW_COORD_TYPE axis2) {
    OBJECT_TYPE* profile = *obPtr;
    if (profile == nullptr) return false;
    if (degree_step == 0.0f) degree_step = 36.0f;  // 10 rings
    const double sides = RingCount(degree_step);
    const int n = profile->NumPts;
    const double totalPts = n * sides;
    if (totalPts > kMaxObjectPoints) {
        Report(REPORT_TOO_LARGE);
        return false;
    }
    const VECTOR3D_TYPE origin = {static_cast<float>(axis1.x), static_cast<float>(axis1.y), 0.0f,
                                  0.0f};
    MATRIX3D_TYPE step;
    BuildSpinStep(&step, degree_step, axis1, axis2, origin);
    if (!SpinStaysFinite(profile, &step, static_cast<int>(sides))) {
        Report(REPORT_NOT_FINITE);
        return false;
    }
    if (!CreateObject(obPtr, SPIN3D_OBJECT, static_cast<int>(totalPts), n, OP_SPIN3D)) return false;
    OBJECT_TYPE* spun = *obPtr;
    spun->PtsPerSide = static_cast<int16_t>(n);
    spun->sAxis[0] = axis1;
    spun->sAxis[1] = axis2;
    spun->vAxis[0].x = axis1.x;
    spun->vAxis[0].y = axis1.y;
    spun->vAxis[0].z = 0.0f;
    spun->vAxis[1].x = axis2.x;
    spun->vAxis[1].y = axis2.y;
    spun->vAxis[1].z = 0.0f;

    for (int j = 0; j < n; ++j) {
        spun->vPts[j] = profile->vPts[j];
        MapToScreen(&spun->vPts[j], &spun->sPts[j]);
    }
    // Each ring is the one before turned one more step, so no per-ring matrix is
    // needed (and the rounding accumulates exactly as it always has).
    for (int r = n; r < spun->NumPts; r += n) {
        for (int j = 0; j < n; ++j) {
            VectMatMult3d(&spun->vPts[r - n + j], &step, &spun->vPts[r + j]);
            MapToScreen(&spun->vPts[r + j], &spun->sPts[r + j]);
        }
    }
    CenterMinMaxObject(spun);
    DrawObject(spun, 15);
    return true;
}

void DrawObject(OBJECT_TYPE* obPtr, int color) {
    Mhidemouse();
    int xadj = 0;
    int yadj = 0;
    SetClippedViewport(&xadj, &yadj);
    if (obPtr != nullptr) {
        const ViewportOffset o{xadj, yadj};
        setcolor(color);
        switch (obPtr->Ident) {
            case POINT_OBJECT:
                DrawPoints(obPtr, o, color);
                break;
            case LINE_OBJECT:
                DrawLine(obPtr, o);
                break;
            case POLYGON_OBJECT:
                DrawPolyline(obPtr, o);
                break;
            case SPIN3D_OBJECT:
                DrawSpun(obPtr, o);
                break;
            default:
                break;  // kinds this program does not know are kept, not drawn
        }
    }
    Mshowmouse();
    SetViewMenuArea();
}

void RedrawObject(OBJECT_TYPE* obPtr, OBJECT_TYPE* newPtr) {
    DrawObject(obPtr, getbkcolor());
    DrawObject(newPtr, 15);
}
