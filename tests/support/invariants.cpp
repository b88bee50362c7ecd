// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/invariants.h"

#include <bit>
#include <cstdint>
#include <set>
#include <sstream>

#include "engine/objops.h"

namespace {

// Collects fault lines as streams and only turns them into strings in the caller's vector when
// destroyed. The owner must therefore end its lifetime before reading that vector.
class FaultList {
  public:
    explicit FaultList(std::vector<std::string>* faults) : faults_(faults) {}

    // A stream for one fault line, prefixed with where it was found.
    std::ostringstream& Add(const std::string& where) {
        // The returned stream is meant for the caller's chained << before the next Add, since a
        // later emplace_back may move the stored streams.
        pending_.emplace_back();
        pending_.back() << where << ": ";
        return pending_.back();
    }
    ~FaultList() {
        for (const auto& line : pending_) faults_->push_back(line.str());
    }

  private:
    std::vector<std::string>* faults_;
    std::vector<std::ostringstream> pending_;
};

// Compares bit patterns, so -0.0 and 0.0 differ and the check demands exactly the stored value.
bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// For example, slot 3 and previous true give "slot 3 previous version".
std::string Describe(int slot, bool previous) {
    return "slot " + std::to_string(slot) + (previous ? " previous version" : "");
}

// Whether the record stands for a spun object while the 3-D command runs.
bool IsSpunProfile(const OBJECT_TYPE& ob) {
    // Any polygon with a nonzero PtsPerSide counts as a spun object's profile, whether or not the
    // allowance is on.
    return ob.Ident == POLYGON_OBJECT && ob.PtsPerSide > 0;
}

void CheckShape(const OBJECT_TYPE& ob, bool as_profile, FaultList& out, const std::string& where) {
    if (ob.Ident == LINE_OBJECT && ob.NumPts != 2)
        out.Add(where) << "a line with " << ob.NumPts << " points";
    // Rings must be whole and there must be at least one: 12 points in rings of 4 pass, while 10
    // in rings of 4 or 2 in rings of 4 fail.
    if (ob.Ident == SPIN3D_OBJECT &&
        (ob.PtsPerSide < 1 || ob.NumPts % ob.PtsPerSide != 0 || ob.NumPts < ob.PtsPerSide))
        out.Add(where) << "a spun object of " << ob.NumPts << " points in rings of "
                       << ob.PtsPerSide;
    // Only spun objects, or profiles that are allowed, may have a nonzero PtsPerSide.
    if (ob.Ident != SPIN3D_OBJECT && ob.PtsPerSide != 0 && !as_profile)
        out.Add(where) << "kind " << ob.Ident << " with " << ob.PtsPerSide << " points per side";
    // An allowed profile must hold exactly one ring.
    if (as_profile && ob.NumPts != ob.PtsPerSide)
        out.Add(where) << "a spun object shown as its profile with " << ob.NumPts
                       << " points, not its ring of " << ob.PtsPerSide;
}

void CheckAxis(const OBJECT_TYPE& ob, FaultList& out, const std::string& where) {
    if (!SameBits(ob.vAxis[0].h, 0.0f) || !SameBits(ob.vAxis[1].h, 1.0f))
        out.Add(where) << "axis weights " << ob.vAxis[0].h << " and " << ob.vAxis[1].h
                       << ", not 0 and 1";
    // Spun objects and profiles may carry any axis; every other kind must have both screen and 3-D
    // axis coordinates exactly zero.
    if (ob.Ident == SPIN3D_OBJECT || IsSpunProfile(ob)) return;
    const bool zero = ob.sAxis[0].x == 0 && ob.sAxis[0].y == 0 && ob.sAxis[1].x == 0 &&
                      ob.sAxis[1].y == 0 && SameBits(ob.vAxis[0].x, 0.0f) &&
                      SameBits(ob.vAxis[0].y, 0.0f) && SameBits(ob.vAxis[0].z, 0.0f) &&
                      SameBits(ob.vAxis[1].x, 0.0f) && SameBits(ob.vAxis[1].y, 0.0f) &&
                      SameBits(ob.vAxis[1].z, 0.0f);
    if (!zero) out.Add(where) << "kind " << ob.Ident << " carries a spin axis";
}

void CheckPoints(const OBJECT_TYPE& ob, FaultList& out, const std::string& where) {
    for (int i = 0; i < ob.NumPts; ++i) {
        VIEW_COORD_TYPE projected;
        // Projects the 3-D point with the current view and requires the stored screen point to
        // match it exactly.
        MapToScreen(&ob.vPts[i], &projected);
        if (projected.x != ob.sPts[i].x || projected.y != ob.sPts[i].y) {
            out.Add(where) << "screen point " << i << " is (" << ob.sPts[i].x << ", "
                           << ob.sPts[i].y << ") but its 3-D point (" << ob.vPts[i].x << ", "
                           << ob.vPts[i].y << ") shows at (" << projected.x << ", " << projected.y
                           << ")";
            // Reporting stops at the first bad point, so one version yields at most one point
            // fault.
            return;
        }
        if (!SameBits(ob.vPts[i].h, 1.0f)) {
            out.Add(where) << "3-D point " << i << " has weight " << ob.vPts[i].h;
            return;
        }
    }
}

void CheckBounds(const OBJECT_TYPE& ob, FaultList& out, const std::string& where) {
    // Bounds are recomputed on a copy, so the record's stored bounds and centre stay as found for
    // the comparison.
    OBJECT_TYPE fresh = ob;
    CenterMinMaxObject(&fresh);
    const bool same =
        fresh.sMin.x == ob.sMin.x && fresh.sMin.y == ob.sMin.y && fresh.sMax.x == ob.sMax.x &&
        fresh.sMax.y == ob.sMax.y && SameBits(fresh.vCenter.x, ob.vCenter.x) &&
        SameBits(fresh.vCenter.y, ob.vCenter.y) && SameBits(fresh.vCenter.z, ob.vCenter.z);
    if (!same) {
        out.Add(where) << "bounds (" << ob.sMin.x << ", " << ob.sMin.y << ")-(" << ob.sMax.x << ", "
                       << ob.sMax.y << ") centre (" << ob.vCenter.x << ", " << ob.vCenter.y << ", "
                       << ob.vCenter.z << ") but its points give (" << fresh.sMin.x << ", "
                       << fresh.sMin.y << ")-(" << fresh.sMax.x << ", " << fresh.sMax.y
                       << ") centre (" << fresh.vCenter.x << ", " << fresh.vCenter.y << ", "
                       << fresh.vCenter.z << ")";
    }
}

// Addresses already seen anywhere in the drawing, records and point arrays alike, so that a second
// claim of the same address reveals sharing.
struct Ownership {
    std::set<const void*> blocks;

    // False when the block is already owned by another record.
    bool Claim(const void* block) { return block == nullptr || blocks.insert(block).second; }
};

void CheckVersion(const OBJECT_TYPE& ob, bool previous, int slot, const InvariantAllowance& allow,
                  Ownership& owned, FaultList& out) {
    const std::string where = Describe(slot, previous);
    // The record itself is claimed first; a record in two slots, or as both a current and a
    // previous version, shows up here.
    if (!owned.Claim(&ob)) out.Add(where) << "record also held elsewhere in the drawing";
    // Each point array must be new to the drawing, and a record's screen and 3-D arrays must not
    // be the same block.
    if (!owned.Claim(ob.sPts) || !owned.Claim(ob.vPts) ||
        (ob.sPts != nullptr && ob.sPts == static_cast<const void*>(ob.vPts)))
        out.Add(where) << "point array shared with another record";
    // The later checks index the point arrays, so a version with no points or a missing array gets
    // no further checks.
    if (ob.NumPts < 1) {
        out.Add(where) << ob.NumPts << " points";
        return;
    }
    if (ob.sPts == nullptr || ob.vPts == nullptr) {
        out.Add(where) << "missing point array for " << ob.NumPts << " points";
        return;
    }
    // Profile leniency needs both the allowance and a record that looks like a profile.
    const bool as_profile = allow.spun_as_profile && IsSpunProfile(ob);
    CheckShape(ob, as_profile, out, where);
    CheckAxis(ob, out, where);
    CheckPoints(ob, out, where);
    // The profile keeps the whole object's bounds until the command ends.
    const bool unbounded = ob.sMin.x == 0 && ob.sMin.y == 0 && ob.sMax.x == 0 && ob.sMax.y == 0 &&
                           SameBits(ob.vCenter.x, 0.0f) && SameBits(ob.vCenter.y, 0.0f) &&
                           SameBits(ob.vCenter.z, 0.0f);
    // Bounds are not checked for an allowed profile, nor for all-zero bounds while an object is
    // being made.
    if (!as_profile && !(allow.making_object && unbounded)) CheckBounds(ob, out, where);
}

}  // namespace

// Null slots are skipped. Each filled slot is checked, then its previous version through Undo, all
// sharing one Ownership set.
std::vector<std::string> DrawingFaults(const SYSINFO_TYPE& si, const InvariantAllowance& allow) {
    std::vector<std::string> faults;
    {
        // The inner block ends the FaultList's life, which writes the lines into faults before
        // they are returned.
        FaultList out(&faults);
        if (si.TotalObjects < 0) out.Add("drawing") << "TotalObjects is " << si.TotalObjects;
        if (si.TotalObjects > 0 && si.ObjectList == nullptr)
            out.Add("drawing") << si.TotalObjects << " slots but no object list";
        int not_erased = 0;
        Ownership owned;
        // A null list with a positive count is reported above and then not walked.
        for (int slot = 0; si.ObjectList != nullptr && slot < si.TotalObjects; ++slot) {
            const OBJECT_TYPE* ob = si.ObjectList[slot];
            if (ob == nullptr) continue;
            // Only current versions count toward the active total; previous versions never do.
            if (ob->Operation != OP_ERASED) ++not_erased;
            CheckVersion(*ob, false, slot, allow, owned, out);
            const OBJECT_TYPE* previous = ob->Undo;
            if (previous == nullptr) continue;
            // A previous version must end the chain, so a slot holds at most two versions.
            if (previous->Undo != nullptr)
                out.Add(Describe(slot, true)) << "has a previous version of its own";
            if (previous->Operation == OP_ERASED)
                out.Add(Describe(slot, true)) << "is marked erased";
            CheckVersion(*previous, true, slot, allow, owned, out);
        }
        // With 5 objects not erased, a count of 5 always passes, 6 passes only while making an
        // object, and 4 passes only during an unerase offer.
        const bool counted = si.TotalActiveObjects == not_erased ||
                             (allow.making_object && si.TotalActiveObjects == not_erased + 1) ||
                             (allow.unerase_offer && si.TotalActiveObjects == not_erased - 1);
        if (!counted)
            out.Add("drawing") << "TotalActiveObjects is " << si.TotalActiveObjects << " but "
                               << not_erased << " objects are not erased";
    }
    return faults;
}

namespace {

// Copies the value's object representation byte for byte, so the result depends on the type's
// layout in this build.
template <typename T>
void Append(std::string* bytes, const T& value) {
    bytes->append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A '-' marks an absent version and a '+' a present one, so an empty slot and a slot without a
// previous version stay distinguishable.
void AppendVersion(std::string* bytes, const OBJECT_TYPE* ob) {
    if (ob == nullptr) {
        bytes->push_back('-');
        return;
    }
    bytes->push_back('+');
    Append(bytes, ob->Ident);
    Append(bytes, ob->Operation);
    Append(bytes, ob->NumPts);
    Append(bytes, ob->PtsPerSide);
    Append(bytes, ob->vAxis);
    // Only the 3-D points are appended, as many as NumPts, or none when it is not positive.
    if (ob->vPts != nullptr)
        bytes->append(reinterpret_cast<const char*>(ob->vPts),
                      sizeof(VECTOR3D_TYPE) * static_cast<size_t>(ob->NumPts > 0 ? ob->NumPts : 0));
}

}  // namespace

std::string DrawingContent(const SYSINFO_TYPE& si) {
    std::string bytes;
    Append(&bytes, si.TotalActiveObjects);
    for (int slot = 0; si.ObjectList != nullptr && slot < si.TotalObjects; ++slot) {
        const OBJECT_TYPE* ob = si.ObjectList[slot];
        AppendVersion(&bytes, ob);
        // The previous version follows the current one, as '-' when there is none.
        if (ob != nullptr) AppendVersion(&bytes, ob->Undo);
    }
    return bytes;
}
