// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/objlist.h"

#include <cstring>
#include <utility>

#include "base/draw_helpers.h"
#include "engine/objops.h"
#include "platform/bgi.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

constexpr int kMaxSlots = 32767;  // TotalObjects is a signed 16-bit count
constexpr size_t kMaxPickText = 50;

// The lowest empty slot, or -1 when every slot is taken.
int FindEmptySlot() {
    for (int i = 0; i < shell.Si.TotalObjects; ++i)
        if (shell.Si.ObjectList[i] == nullptr) return i;
    return -1;
}

// More empty slots at the end of the list; false (list unchanged) without memory.
bool GrowObjectList(int slots = 1) {
    SYSINFO_TYPE& si = shell.Si;
    // Checked before any memory is touched, so TotalObjects never passes kMaxSlots; with 32760
    // slots, asking for 10 more is refused and the list stays as it is.
    if (si.TotalObjects + slots > kMaxSlots) return false;
    // The count is widened to unsigned long before the multiplication, so the byte size is not
    // computed in int.
    const unsigned long bytes =
        (si.TotalObjects + static_cast<unsigned long>(slots)) * sizeof(OBJECT_TYPE*);
    // The result goes to a temporary first, so a null return leaves si.ObjectList pointing at the
    // old array.
    auto* grown = static_cast<OBJECT_TYPE**>(farrealloc(si.ObjectList, bytes));
    if (grown == nullptr) return false;
    si.ObjectList = grown;
    // Each new slot starts empty, and TotalObjects ends at its old value plus slots.
    for (int i = 0; i < slots; ++i) si.ObjectList[si.TotalObjects++] = nullptr;
    return true;
}

// Counts occupied slots by scanning; AdoptObjects uses it to work out how many free slots each
// list has.
int CountObjects(const SYSINFO_TYPE& si) {
    int count = 0;
    for (int i = 0; i < si.TotalObjects; ++i) count += si.ObjectList[i] != nullptr ? 1 : 0;
    return count;
}

// Frees only the pointer array, not the objects in it, so callers must have destroyed or moved
// every object first; other is left as an empty list.
void ReleaseListOf(SYSINFO_TYPE* other) {
    farfree(other->ObjectList);
    other->ObjectList = nullptr;
    other->TotalObjects = 0;
    other->TotalActiveObjects = 0;
}

// Empty slots and erased objects both count as not shown, for picking and for redrawing.
bool IsShown(const OBJECT_TYPE* ob) {
    return ob != nullptr && ob->Operation != OP_ERASED;
}

// Among the shown objects whose box holds pos, the one with the smallest box;
// the lower slot wins a tie.
int FindSmallestHit(VIEW_COORD_TYPE pos) {
    int candidate = -1;
    float candidateArea = 0.0f;
    for (int i = 0; i < shell.Si.TotalObjects; ++i) {
        const OBJECT_TYPE* ob = shell.Si.ObjectList[i];
        if (!IsShown(ob)) continue;
        if (!mouseinbox(ob->sMin.x, ob->sMin.y, ob->sMax.x, ob->sMax.y, pos.x, pos.y)) continue;
        // Box area, e.g. a 10x20 box (200) around the pointer beats a 30x30 box (900) around the
        // same point.
        const float area = static_cast<float>(ob->sMax.x - ob->sMin.x) *
                           static_cast<float>(ob->sMax.y - ob->sMin.y);
        // The strict comparison keeps the earlier slot when two areas are equal.
        if (candidate < 0 || area < candidateArea) {
            candidate = i;
            candidateArea = area;
        }
    }
    return candidate;
}

}  // namespace

// The returned slot stays null until the caller stores an object in it, so two calls with no store
// in between return the same index and count it twice.
int GetObjectIndex() {
    int index = FindEmptySlot();
    if (index < 0) {
        if (!GrowObjectList()) {
            ReportNoMemory();
            return -1;
        }
        // After growing by one, the only new empty slot is the last one.
        index = shell.Si.TotalObjects - 1;
    }
    ++shell.Si.TotalActiveObjects;
    return index;
}

// Every slot, empty or not, goes to DestroyObject, and then other's array is freed and its counts
// are zeroed.
void DiscardObjects(SYSINFO_TYPE* other) {
    for (int slot = 0; slot < other->TotalObjects; ++slot) DestroyObject(&other->ObjectList[slot]);
    ReleaseListOf(other);
}

void ReplaceObjects(SYSINFO_TYPE* other) {
    // Destroys the drawing's objects first; this also redraws the now empty work area before the
    // pointers are swapped.
    DestroyAllObjects();
    farfree(shell.Si.ObjectList);
    // std::exchange leaves other with a null list and zero counts, so the array has one owner.
    shell.Si.ObjectList = std::exchange(other->ObjectList, nullptr);
    shell.Si.TotalObjects = std::exchange(other->TotalObjects, 0);
    shell.Si.TotalActiveObjects = std::exchange(other->TotalActiveObjects, 0);
}

// missing is arriving objects minus free slots, e.g. 3 arriving, 10 slots with 8 used, so 2 free
// and missing 1; the list grows before anything moves, so a failure leaves both drawings as they
// were.
bool AdoptObjects(SYSINFO_TYPE* other) {
    SYSINFO_TYPE& si = shell.Si;
    const int arriving = CountObjects(*other);
    const int missing = arriving - (si.TotalObjects - CountObjects(si));
    if (missing > 0 && !GrowObjectList(missing)) {
        ReportNoMemory();
        return false;
    }
    // slot carries on from the last filled position, and the growth above guarantees a free slot
    // for each arriving object.
    int slot = 0;
    for (int i = 0; i < other->TotalObjects; ++i) {
        if (other->ObjectList[i] == nullptr) continue;
        while (si.ObjectList[slot] != nullptr) ++slot;
        si.ObjectList[slot] = other->ObjectList[i];
    }
    // Adds other's recorded active count, not the number of pointers moved.
    si.TotalActiveObjects += other->TotalActiveObjects;
    // Only other's array is freed; its objects now belong to the drawing's slots.
    ReleaseListOf(other);
    return true;
}

void DestroyAllObjects() {
    for (int i = 0; i < shell.Si.TotalObjects; ++i) DestroyObject(&shell.Si.ObjectList[i]);
    // The array itself stays: the next new object regrows the list from one slot.
    shell.Si.TotalObjects = 0;
    shell.Si.TotalActiveObjects = 0;
    // With TotalActiveObjects now zero, RedrawDisplay only clears the work area.
    RedrawDisplay(shell.Si.ObjectColor);
}

int SelectObject(const char* msg) {
    char prompt[96] = "Pick object ";
    // The caller's text is cut to kMaxPickText: 12 + 50 + 18 characters plus the terminator is 81,
    // within the 96-byte buffer.
    std::strncat(prompt, msg != nullptr ? msg : "", kMaxPickText);
    std::strcat(prompt, ", LFT-OK RT-CANCEL");
    StatusLine(prompt, shell.Si.MenuColor);
    // Keeps asking until a click hits a shown object or the right button cancels.
    for (;;) {
        VIEW_COORD_TYPE pos{};
        int button = 0;
        // A null previous point means no rubber band is drawn while pointing.
        GetPoint(nullptr, &pos, &button, shell.Si.ShowMousePos);
        if (button == RIGHT_BUTTON) {
            StatusLine("Cancel Object Select", 15);
            return -1;
        }
        StatusLine("Searching Object List", 15);
        const int hit = FindSmallestHit(pos);
        if (hit >= 0) return hit;
        StatusLine("Object not found. RIGHT=CANCEL", shell.Si.MenuColor);
    }
}

void RedrawDisplay(int color) {
    ClearWorkArea();
    // With no active objects, nothing is drawn after clearing.
    if (shell.Si.TotalActiveObjects == 0) return;
    for (int i = 0; i < shell.Si.TotalObjects; ++i)
        if (IsShown(shell.Si.ObjectList[i])) DrawObject(shell.Si.ObjectList[i], color);
}

// Copies the screen points into both the float view points and the screen points, then computes
// centre and bounds and draws in the object colour; a null object does nothing.
void InizObject(OBJECT_TYPE* obPtr, int totalPts, const VIEW_COORD_TYPE* sPtr) {
    if (obPtr == nullptr) return;
    // Never write beyond the arrays the object was made with.
    if (totalPts > obPtr->NumPts) totalPts = obPtr->NumPts;
    for (int i = 0; i < totalPts; ++i) {
        obPtr->vPts[i].x = static_cast<float>(sPtr[i].x);
        obPtr->vPts[i].y = static_cast<float>(sPtr[i].y);
        obPtr->sPts[i] = sPtr[i];
    }
    // Must follow the copy, because picking and framing read the sMin and sMax it computes.
    CenterMinMaxObject(obPtr);
    DrawObject(obPtr, shell.Si.ObjectColor);
}

void FrameObject(OBJECT_TYPE* obPtr, int showcenter) {
    if (obPtr == nullptr) return;
    setcolor(shell.Si.ObjectColor);
    // Write mode 1 is XOR in BGI, so drawing the same frame twice restores the screen.
    Lsetwritemode(1);
    Mhidemouse();
    const int minx = obPtr->sMin.x, miny = obPtr->sMin.y;
    const int maxx = obPtr->sMax.x, maxy = obPtr->sMax.y;
    // The frame sits one pixel outside the object's bounds on every side.
    box(minx - 1, miny - 1, maxx + 1, maxy + 1, shell.Si.ObjectColor, 0);
    // A 5x5 cross at the centre, plus 2-pixel ticks pointing in from each side of the bounds along
    // the centre lines.
    if (showcenter == 1) {
        VIEW_COORD_TYPE c;
        MapToScreen(&obPtr->vCenter, &c);
        const int cx = c.x, cy = c.y;
        line(cx - 2, cy - 2, cx + 2, cy + 2);
        line(cx - 2, cy + 2, cx + 2, cy - 2);
        line(minx, cy, minx + 2, cy);
        line(maxx, cy, maxx - 2, cy);
        line(cx, miny, cx, miny + 2);
        line(cx, maxy, cx, maxy - 2);
    }
    Mshowmouse();
    // Back to copy mode so later drawing is not XORed.
    Lsetwritemode(0);
}
