// SPDX-License-Identifier: GPL-2.0-or-later
#include "commands/create.h"

#include "engine/objops.h"
#include "platform/bgi.h"
#include "platform/cp437.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

// Every row is selectable. The CREATE_* constants below take their row numbers from this table by
// label, so RunCreateEntry's switch follows any reordering of the rows.
constexpr MenuTable createMenu({{"Line", 'S'},
                                {"Polygon", 'S'},
                                {"Circle", 'S'},
                                {"Box", 'S'},
                                {"Rectangle", 'S'},
                                {"Paint", 'S'},
                                {"Points", 'S'},
                                {"Help", 'S'},
                                {"Done", 'S'}});
// CreateHandler runs every answer from CREATE_LINE through CREATE_HELP as a command. Line must
// stay the first tool row and Help the last, with Done after both, or Done would be run as a
// command instead of ending the loop.
constexpr int CREATE_LINE = createMenu.RowOf("Line");
constexpr int CREATE_POLYGON = createMenu.RowOf("Polygon");
constexpr int CREATE_CIRCLE = createMenu.RowOf("Circle");
constexpr int CREATE_BOX = createMenu.RowOf("Box");
constexpr int CREATE_RECTANGLE = createMenu.RowOf("Rectangle");
constexpr int CREATE_PAINT = createMenu.RowOf("Paint");
constexpr int CREATE_POINTS = createMenu.RowOf("Points");
constexpr int CREATE_HELP = createMenu.RowOf("Help");

// Only the last line answers.
const char* const createHelp[] = {
    "┌─────────────────────────────────┐"_cp437,
    "│ Left  Button = drawing control  │"_cp437,
    "│ Right Button = DONE or CANCEL   │"_cp437,
    "├──────┬──────────────────────────┤"_cp437,
    "│FUNC  │  LEFT CONTROL            │"_cp437,
    "├──────┼──────────────────────────┤"_cp437,
    "│LINE  │ set end points           │"_cp437,
    "│POLY  │ set vertex               │"_cp437,
    "│CIRCLE│ center, radius, final loc│"_cp437,
    "│BOX   │ center, size, final loc  │"_cp437,
    "│RECT  │ center, size, final loc  │"_cp437,
    "│PAINT │ toggle cont. paint on/off│"_cp437,
    "│POINTS│ click to set each point  │"_cp437,
    "└──────┴──────────────────────────┘"_cp437,
    "              [OK]",
    nullptr,
};
const char* const createHelpSel = nullptr;

constexpr MenuTable createPolyTy({{"Polygon Type?", 'N'}, {"   Closed", 'S'}, {"    Open", 'S'}});
// createPolygon compares only against this row. "Open", and a dismissed pop-up, both give an open
// polygon.
constexpr int kPolygonClosed = createPolyTy.RowOf("   Closed");

constexpr MenuTable createPointsHow(
    {{" Create Points as ... ", 'N'}, {"", 'N'}, {"Separate Objects", 'S'}, {"Object Group", 'S'}});
// createPoints goes on only for one of these two rows. Any other answer, including a dismissal,
// ends the command at once.
constexpr int kPointsSeparate = createPointsHow.RowOf("Separate Objects");
constexpr int kPointsGroup = createPointsHow.RowOf("Object Group");

// "Size limit of one object reached: 2047 points", its number the limit's own.
constexpr auto kCreateLimitText = [] {
    // The array is wrapped in a struct so that the constexpr lambda can return it by value.
    struct {
        // The block is zero-filled, so whatever follows the last copied character already ends the
        // string.
        char text[64]{};
    } message;
    const char prefix[] = "Size limit of one object reached: ";
    const char suffix[] = " points";
    int at = 0;
    // The prefix is copied without its terminator, and the digits follow straight after it.
    for (const char* p = prefix; *p != '\0'; ++p) message.text[at++] = *p;
    char digits[8]{};
    int count = 0;
    // Digits come out least significant first and are read back in reverse on the next line, e.g.
    // 345 is stored as "543" and copied as "345".
    for (int n = kMaxObjectPoints; n > 0; n /= 10)
        digits[count++] = static_cast<char>('0' + n % 10);
    while (count > 0) message.text[at++] = digits[--count];
    // The suffix goes after the last digit. The zeroed tail of the 64 bytes then supplies the
    // terminator.
    for (const char* p = suffix; *p != '\0'; ++p) message.text[at++] = *p;
    return message;
}();

// Vertex entry of a polygon. Returns false when the buffer could not grow (the
// polygon is then abandoned); sets limit_reached when the polygon is full.
bool ReadPolygonVertices(SYSINFO_TYPE* si, CREATE_POINTS_TYPE* buf, int max_vertices,
                         bool* limit_reached) {
    VIEW_COORD_TYPE pt;
    int button;
    // The first vertex is taken with no start point. Every later click is taken with the last
    // stored vertex passed as the start point.
    GetPoint(nullptr, &pt, &button, si->ShowMousePos);
    while (button == LEFT_BUTTON) {
        if (!AppendCreatePoint(buf, pt)) {
            ReportNoMemory();
            // The vertices read so far stay in buf, and the caller releases them.
            return false;
        }
        // The count is checked after appending, so on return the buffer holds exactly
        // max_vertices. The loop otherwise ends on the first button that is not the left one.
        if (buf->totalPts >= max_vertices) {
            *limit_reached = true;
            return true;
        }
        VIEW_COORD_TYPE last = buf->polyPts[buf->totalPts - 1];
        GetPoint(&last, &pt, &button, si->ShowMousePos);
    }
    return true;
}

// Rows that match no case, such as Done, do nothing here.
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
            // The help box is shown with 0 as the last argument, and its answer is ignored.
            VertMenu(MENU_CREATE, createHelp, createHelpSel, 0);
            break;
    }
}

}  // namespace

// The pointer refers to a namespace-scope constexpr object, so it stays valid for the whole run.
const char* const createLimitMsg = kCreateLimitText.text;

// With no resume prompt, the limit message stays on the status line until something else replaces
// it.
void ReportCreateLimit(SYSINFO_TYPE* si, const char* resume_prompt) {
    StatusLine(createLimitMsg, si->ErrorColor);
    AudioError();
    if (resume_prompt == nullptr) return;
    MessagePause();
    StatusLine(resume_prompt, si->MenuColor);
}

// The block is resized to exactly one more point on each call, e.g. from 3 to 4 *
// sizeof(VIEW_COORD_TYPE) bytes. A zero-initialised buffer starts with a null polyPts, so the
// first call allocates.
bool AppendCreatePoint(CREATE_POINTS_TYPE* buf, VIEW_COORD_TYPE pt) {
    unsigned long bytes = static_cast<unsigned long>(buf->totalPts + 1) * sizeof(VIEW_COORD_TYPE);
    auto* grown = static_cast<VIEW_COORD_TYPE*>(farrealloc(buf->polyPts, bytes));
    // The old block and the count are untouched here, so buf still owns its earlier points.
    if (grown == nullptr) return false;
    buf->polyPts = grown;
    buf->polyPts[buf->totalPts++] = pt;
    return true;
}

// Nulling the pointer and zeroing the count let the same buffer be appended to again, or released
// again, without touching freed memory.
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
        // This lowers again the active count that was raised when the slot was taken.
        --si->TotalActiveObjects;
        return NEW_OBJECT_NOT_CREATED;
    }
    *made = si->ObjectList[slot];
    return NEW_OBJECT_MADE;
}

int CreateHandler(SYSINFO_TYPE* si) {
    int choice;
    // Done's row and a dismissal both fall outside the command range, end the loop, and are
    // returned.
    while ((choice = VertMenu(MENU_CREATE, createMenu.items, createMenu.selects, 1)) >=
               CREATE_LINE &&
           choice <= CREATE_HELP) {
        RunCreateEntry(si, choice);
    }
    ClearStatusLine();
    return choice;
}

// Each pair of left clicks makes one two-point line. A non-left button at either click ends the
// command, and a lone first end point is dropped.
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
        // If the object cannot be made, this line is skipped and the command waits for the next
        // pair of clicks.
        if (NewCreateObject(si, LINE_OBJECT, 2, &ob) == NEW_OBJECT_MADE) {
            InizObject(ob, 2, ends);
        }
    }
}

void createPolygon(SYSINFO_TYPE* si) {
    // Any answer but "Closed", including a dismissal, makes an open polygon.
    bool closed =
        VertMenu(MENU_CREATE, createPolyTy.items, createPolyTy.selects, 1) == kPolygonClosed;
    StatusLine(
        closed ? "LEFT - SET POINT, RIGHT - done, close object" : "LEFT - SET POINT, RIGHT - done",
        si->MenuColor);
    setcolor(si->ObjectColor);

    CREATE_POINTS_TYPE buf{};
    bool limit_reached = false;
    // The closing copy of the first vertex counts toward the object's size.
    int max_vertices = closed ? kMaxObjectPoints - 1 : kMaxObjectPoints;
    bool usable = ReadPolygonVertices(si, &buf, max_vertices, &limit_reached);
    // The closing copy of vertex 0 is added only when there are at least 3 vertices. For example,
    // three clicks on a closed polygon give 4 points, with the last equal to the first.
    if (usable && closed && buf.totalPts >= 3 && !AppendCreatePoint(&buf, buf.polyPts[0])) {
        // The confirmed edges are still on the screen; the report's redraw takes
        // them off, so nothing there looks like a polygon that does not exist.
        ReportNoMemory();
        usable = false;
    }
    if (usable) {
        // Fewer than 3 points come only from too few clicks, since the closing point is never
        // added to a shorter buffer.
        if (buf.totalPts < 3) {
            StatusLine("Not enough points for a polygon", si->MenuColor);
        } else {
            OBJECT_TYPE* ob;
            if (NewCreateObject(si, POLYGON_OBJECT, buf.totalPts, &ob) == NEW_OBJECT_MADE) {
                InizObject(ob, buf.totalPts, buf.polyPts);
            }
            // The limit is reported after the object is made, so the polygon exists even when the
            // report shows.
            if (limit_reached) ReportCreateLimit(si);
        }
    }
    // The buffer is released on every path, including after ReportNoMemory.
    ReleaseCreatePoints(&buf);
}

void createPoints(SYSINFO_TYPE* si) {
    setcolor(si->ObjectColor);
    int point_ctl = VertMenu(MENU_CREATE, createPointsHow.items, createPointsHow.selects, 1);
    if (point_ctl != kPointsSeparate && point_ctl != kPointsGroup) return;
    StatusLine("LEFT-Add Point, RIGHT-Done", si->MenuColor);

    CREATE_POINTS_TYPE buf{};
    bool limit_reached = false;
    for (;;) {
        VIEW_COORD_TYPE pt;
        int button;
        GetPoint(nullptr, &pt, &button, si->ShowMousePos);
        if (button != LEFT_BUTTON) break;
        // In Separate mode each click becomes its own one-point object at once. Running out of
        // slots ends the command, while a single failed creation just skips that point.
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
        // Group points are plotted by hand, because no object exists to draw them until the loop
        // ends.
        putpixel(pt.x, pt.y, si->ObjectColor);
        Mshowmouse();
        if (buf.totalPts >= kMaxObjectPoints) {
            limit_reached = true;
            break;
        }
    }
    // A group is made only if at least one point was taken.
    if (point_ctl == kPointsGroup && buf.totalPts > 0) {
        OBJECT_TYPE* ob;
        if (NewCreateObject(si, POINT_OBJECT, buf.totalPts, &ob) == NEW_OBJECT_MADE) {
            InizObject(ob, buf.totalPts, buf.polyPts);
            StatusLine("Multiple POINT object created", si->MenuColor);
        }
    }
    ReleaseCreatePoints(&buf);
    // The status line is cleared before the limit report, so the report is what remains visible.
    ClearStatusLine();
    if (limit_reached) ReportCreateLimit(si);
}
