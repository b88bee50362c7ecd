#include "commands/create.h"

#include "engine/objops.h"
#include "platform/bgi.h"
#include "platform/heap.h"
#include "shell/objlist.h"
#include "shell/shell.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

const char* const createMenu[] = {"Line",  "Polygon", "Circle", "Box",  "Rectangle",
                                  "Paint", "Points",  "Help",   "Done", nullptr};
const char* const createSel = "SSSSSSSSS";

enum {
    CREATE_LINE = 0,
    CREATE_POLYGON,
    CREATE_CIRCLE,
    CREATE_BOX,
    CREATE_RECTANGLE,
    CREATE_PAINT,
    CREATE_POINTS,
    CREATE_HELP,
    CREATE_DONE,
};

// Code page 437 box characters; the box reads:
//   ┌─────────────────────────────────┐
//   │ Left  Button = drawing control  │
//   │ Right Button = DONE or CANCEL   │
//   ├──────┬──────────────────────────┤
//   │FUNC  │  LEFT CONTROL            │
//   ├──────┼──────────────────────────┤
//   │LINE  │ set end points           │
//   │POLY  │ set vertex               │
//   │CIRCLE│ center, radius, final loc│
//   │BOX   │ center, size, final loc  │
//   │RECT  │ center, size, final loc  │
//   │PAINT │ toggle cont. paint on/off│
//   │POINTS│ click to set each point  │
//   └──────┴──────────────────────────┘
//                 [OK]
const char* const createHelp[] = {
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
    "\xB3 Left  Button = drawing control  \xB3",
    "\xB3 Right Button = DONE or CANCEL   \xB3",
    "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4",
    "\xB3"
    "FUNC  \xB3  LEFT CONTROL            \xB3",
    "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4",
    "\xB3LINE  \xB3 set end points           \xB3",
    "\xB3POLY  \xB3 set vertex               \xB3",
    "\xB3"
    "CIRCLE\xB3 center, radius, final loc\xB3",
    "\xB3"
    "BOX   \xB3 center, size, final loc  \xB3",
    "\xB3RECT  \xB3 center, size, final loc  \xB3",
    "\xB3PAINT \xB3 toggle cont. paint on/off\xB3",
    "\xB3POINTS\xB3 click to set each point  \xB3",
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
    "              [OK]",
    nullptr,
};
// Only the last line answers.
const char* const createHelpSel = nullptr;

const char* const createPolyTy[] = {"Polygon Type?", "   Closed", "    Open", nullptr};
const char* const createPolyTySel = "NSS";
constexpr int kPolygonClosed = 1;

const char* const createPointsHow[] = {" Create Points as ... ", "", "Separate Objects",
                                       "Object Group", nullptr};
const char* const createPointsHowSel = "NNSS";
constexpr int kPointsSeparate = 2;
constexpr int kPointsGroup = 3;

// Vertex entry of a polygon. Returns false when the buffer could not grow (the
// polygon is then abandoned); sets limit_reached when the polygon is full.
bool ReadPolygonVertices(SYSINFO_TYPE* si, CREATE_POINTS_TYPE* buf, int max_vertices,
                         bool* limit_reached) {
    VIEW_COORD_TYPE pt;
    int button;
    GetPoint(nullptr, &pt, &button, si->ShowMousePos);
    while (button == LEFT_BUTTON) {
        if (!AppendCreatePoint(buf, pt)) {
            ReportNoMemory();
            return false;
        }
        if (buf->totalPts >= max_vertices) {
            *limit_reached = true;
            return true;
        }
        VIEW_COORD_TYPE last = buf->polyPts[buf->totalPts - 1];
        GetPoint(&last, &pt, &button, si->ShowMousePos);
    }
    return true;
}

void RunCreateEntry(SYSINFO_TYPE* si, int entry) {
    switch (entry) {
        case CREATE_LINE:
            createLine(si);
            break;
        case CREATE_POLYGON:
            createPolygon(si);
            break;
        case CREATE_CIRCLE:
            createCircle(si);
            break;
        case CREATE_BOX:
            createBoxOrRect(si, 1);
            break;
        case CREATE_RECTANGLE:
            createBoxOrRect(si, 0);
            break;
        case CREATE_PAINT:
            createPaint(si);
            break;
        case CREATE_POINTS:
            createPoints(si);
            break;
        case CREATE_HELP:
            VertMenu(kCreateMenuEntry, createHelp, createHelpSel, 0);
            break;
    }
}

}  // namespace

const char* const createLimitMsg = "Size limit of one object reached: 2047 points";

void ReportCreateLimit(SYSINFO_TYPE* si) {
    StatusLine(createLimitMsg, si->ErrorColor);
    AudioError();
}

bool AppendCreatePoint(CREATE_POINTS_TYPE* buf, VIEW_COORD_TYPE pt) {
    unsigned long bytes = static_cast<unsigned long>(buf->totalPts + 1) * sizeof(VIEW_COORD_TYPE);
    auto* grown = static_cast<VIEW_COORD_TYPE*>(farrealloc(buf->polyPts, bytes));
    if (grown == nullptr) return false;
    buf->polyPts = grown;
    buf->polyPts[buf->totalPts++] = pt;
    return true;
}

void ReleaseCreatePoints(CREATE_POINTS_TYPE* buf) {
    farfree(buf->polyPts);
    buf->polyPts = nullptr;
    buf->totalPts = 0;
}

NEW_OBJECT_RESULT NewCreateObject(SYSINFO_TYPE* si, int ident, int numpts, OBJECT_TYPE** made) {
    *made = nullptr;
    int slot = GetObjectIndex();
    if (slot < 0) return NEW_OBJECT_NO_SLOT;
    if (!CreateObject(&si->ObjectList[slot], ident, numpts, 0, OP_CREATE)) {
        --si->TotalActiveObjects;
        return NEW_OBJECT_NOT_CREATED;
    }
    *made = si->ObjectList[slot];
    return NEW_OBJECT_MADE;
}

int CreateHandler(SYSINFO_TYPE* si) {
    int choice;
    while ((choice = VertMenu(kCreateMenuEntry, createMenu, createSel, 1)) >= CREATE_LINE &&
           choice <= CREATE_HELP) {
        RunCreateEntry(si, choice);
    }
    ClearStatusLine();
    return choice;
}

void createLine(SYSINFO_TYPE* si) {
    StatusLine("LEFT - END POINT, RIGHT - done", si->MenuColor);
    for (;;) {
        setcolor(15);
        VIEW_COORD_TYPE ends[2];
        int button;
        GetPoint(nullptr, &ends[0], &button, si->ShowMousePos);
        if (button != LEFT_BUTTON) return;
        GetPoint(&ends[0], &ends[1], &button, si->ShowMousePos);
        if (button != LEFT_BUTTON) return;
        OBJECT_TYPE* ob;
        if (NewCreateObject(si, LINE_OBJECT, 2, &ob) == NEW_OBJECT_MADE) {
            InizObject(ob, 2, ends);
        }
    }
}

void createPolygon(SYSINFO_TYPE* si) {
    bool closed = VertMenu(kCreateMenuEntry, createPolyTy, createPolyTySel, 1) == kPolygonClosed;
    StatusLine(
        closed ? "LEFT - SET POINT, RIGHT - done, close object" : "LEFT - SET POINT, RIGHT - done",
        si->MenuColor);
    setcolor(si->ObjectColor);

    CREATE_POINTS_TYPE buf{};
    bool limit_reached = false;
    // The closing copy of the first vertex counts toward the object's size.
    int max_vertices = closed ? kMaxObjectPoints - 1 : kMaxObjectPoints;
    bool usable = ReadPolygonVertices(si, &buf, max_vertices, &limit_reached);
    if (usable && closed && buf.totalPts >= 3 && !AppendCreatePoint(&buf, buf.polyPts[0])) {
        // The confirmed edges are still on the screen; the report's redraw takes
        // them off, so nothing there looks like a polygon that does not exist.
        ReportNoMemory();
        usable = false;
    }
    if (usable) {
        if (buf.totalPts < 3) {
            StatusLine("Not enough points for a polygon", si->MenuColor);
        } else {
            OBJECT_TYPE* ob;
            if (NewCreateObject(si, POLYGON_OBJECT, buf.totalPts, &ob) == NEW_OBJECT_MADE) {
                InizObject(ob, buf.totalPts, buf.polyPts);
            }
            if (limit_reached) ReportCreateLimit(si);
        }
    }
    ReleaseCreatePoints(&buf);
}

void createPoints(SYSINFO_TYPE* si) {
    setcolor(si->ObjectColor);
    int point_ctl = VertMenu(kCreateMenuEntry, createPointsHow, createPointsHowSel, 1);
    if (point_ctl != kPointsSeparate && point_ctl != kPointsGroup) return;
    StatusLine("LEFT-Add Point, RIGHT-Done", si->MenuColor);

    CREATE_POINTS_TYPE buf{};
    bool limit_reached = false;
    for (;;) {
        VIEW_COORD_TYPE pt;
        int button;
        GetPoint(nullptr, &pt, &button, si->ShowMousePos);
        if (button != LEFT_BUTTON) break;
        if (point_ctl == kPointsSeparate) {
            OBJECT_TYPE* ob;
            NEW_OBJECT_RESULT made = NewCreateObject(si, POINT_OBJECT, 1, &ob);
            if (made == NEW_OBJECT_NO_SLOT) break;
            if (made == NEW_OBJECT_MADE) InizObject(ob, 1, &pt);
            continue;
        }
        if (!AppendCreatePoint(&buf, pt)) {
            // Say so, and keep the points already taken: the report's redraw
            // leaves on the screen only what the group will hold.
            ReportNoMemory();
            break;
        }
        Mhidemouse();
        putpixel(pt.x, pt.y, si->ObjectColor);
        Mshowmouse();
        if (buf.totalPts >= kMaxObjectPoints) {
            limit_reached = true;
            break;
        }
    }
    if (point_ctl == kPointsGroup && buf.totalPts > 0) {
        OBJECT_TYPE* ob;
        if (NewCreateObject(si, POINT_OBJECT, buf.totalPts, &ob) == NEW_OBJECT_MADE) {
            InizObject(ob, buf.totalPts, buf.polyPts);
            StatusLine("Multiple POINT object created", si->MenuColor);
        }
    }
    ReleaseCreatePoints(&buf);
    ClearStatusLine();
    if (limit_reached) ReportCreateLimit(si);
}
