// SPDX-License-Identifier: GPL-2.0-or-later
#include "base/draw_helpers.h"
#include "commands/create.h"
#include "engine/objops.h"
#include "platform/bgi.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

constexpr MenuTable createPaintThin({{"Paint Thinner", 'N'},
                                     {"", 'N'},
                                     {" No  thinning", 'S'},
                                     {"1 in 5  points", 'S'},
                                     {"1 in 10 points", 'S'},
                                     {"1 in 20 points", 'S'}});

// Every how many points a stroke keeps, for each choice; a dismissed pop-up
// paints without thinning.
int ThinningRate(int choice) {
    struct Rate {
        int row;
        int every;
    };
    constexpr Rate kRates[] = {{createPaintThin.RowOf("1 in 5  points"), 5},
                               {createPaintThin.RowOf("1 in 10 points"), 10},
                               {createPaintThin.RowOf("1 in 20 points"), 20}};
    for (const Rate& rate : kRates) {
        if (rate.row == choice) return rate.every;
    }
    return 0;
}

constexpr const char* kPaintPrompt = "LEFT-to toggle brush on/off. RIGHT- done.";

enum STROKE_END {
    STROKE_LEFT,       // the brush was switched off: make the object
    STROKE_RIGHT,      // wipe the stroke, brush off
    STROKE_BOTH,       // wipe the stroke and end the command
    STROKE_FULL,       // the stroke holds as many points as one object may
    STROKE_NO_MEMORY,  // the buffer could not grow (reported)
};

void PlotSample(VIEW_COORD_TYPE pt, int color) {
    Mhidemouse();
    putpixel(pt.x, pt.y, color);
    Mshowmouse();
}

void PlotStroke(const CREATE_POINTS_TYPE* buf, int color) {
    Mhidemouse();
    for (int i = 0; i < buf->totalPts; ++i) putpixel(buf->polyPts[i].x, buf->polyPts[i].y, color);
    Mshowmouse();
}

// Each stroke starts from a buffer of exactly its first point.
bool StartStroke(CREATE_POINTS_TYPE* buf, VIEW_COORD_TYPE start) {
    auto* one = static_cast<VIEW_COORD_TYPE*>(farrealloc(buf->polyPts, sizeof(VIEW_COORD_TYPE)));
    if (one == nullptr) return false;
    buf->polyPts = one;
    buf->polyPts[0] = start;
    buf->totalPts = 1;
    return true;
}

// Samples the pointer as fast as the loop can poll; a position is stored only
// when the pointer has moved off the last stored one.
STROKE_END SampleStroke(SYSINFO_TYPE* si, CREATE_POINTS_TYPE* buf) {
    for (;;) {
        int x, y;
        getmousecoords(&x, &y);
        const VIEW_COORD_TYPE& last = buf->polyPts[buf->totalPts - 1];
        if (x != last.x || y != last.y) {
            VIEW_COORD_TYPE pt{static_cast<int16_t>(x), static_cast<int16_t>(y)};
            if (!AppendCreatePoint(buf, pt)) {
                ReportNoMemory();
                return STROKE_NO_MEMORY;
            }
            if (si->ShowMousePos == 1) ReportMousePos(x, y);
            PlotSample(pt, si->ObjectColor);
            if (buf->totalPts >= kMaxObjectPoints) return STROKE_FULL;
        }
        int left = mousebuttonpressed(LEFT_BUTTON);
        int right = mousebuttonpressed(RIGHT_BUTTON);
        if (left && right) return STROKE_BOTH;
        if (right) return STROKE_RIGHT;
        if (left) return STROKE_LEFT;
    }
}

// Turns the stroke into an open polygon. Returns false when the command must end
// (no slot for the object).
bool FinishStroke(SYSINFO_TYPE* si, CREATE_POINTS_TYPE* buf, int thinner) {
    if (thinner != 0) {
        PlotStroke(buf, si->BkColor);
        // A single point becomes two equal points. Should that copy not fit, the
        // lone point is the same figure, so it is kept as it is.
        if (buf->totalPts > 1 || AppendCreatePoint(buf, buf->polyPts[0])) {
            buf->totalPts = ThinPaintStroke(buf->polyPts, buf->totalPts, thinner);
        }
    }
    OBJECT_TYPE* ob;
    NEW_OBJECT_RESULT made = NewCreateObject(si, POLYGON_OBJECT, buf->totalPts, &ob);
    Lsetwritemode(0);
    if (made == NEW_OBJECT_NO_SLOT) return false;
    if (made == NEW_OBJECT_MADE) InizObject(ob, buf->totalPts, buf->polyPts);
    return true;
}

}  // namespace

int ThinPaintStroke(VIEW_COORD_TYPE* pts, int count, int t) {
    if (t == 0 || count <= 0) return count;
    VIEW_COORD_TYPE last = pts[count - 1];
    int kept = 0;
    for (int i = 0; i < count; i += t) pts[kept++] = pts[i];
    pts[kept] = last;
    return kept + 1;
}

void createPaint(SYSINFO_TYPE* si) {
    int thinner =
        ThinningRate(VertMenu(MENU_CREATE, createPaintThin.items, createPaintThin.selects, 1));
    StatusLine(kPaintPrompt, si->MenuColor);
    Lsetwritemode(0);
    setcolor(si->ObjectColor);

    CREATE_POINTS_TYPE buf{};
    for (;;) {
        VIEW_COORD_TYPE start;
        int button;
        GetPoint(nullptr, &start, &button, si->ShowMousePos);
        if (button != LEFT_BUTTON) break;
        if (!StartStroke(&buf, start)) {
            ReportNoMemory();
            break;
        }
        STROKE_END end = SampleStroke(si, &buf);
        if (end == STROKE_RIGHT || end == STROKE_BOTH) {
            PlotStroke(&buf, si->BkColor);
            buf.totalPts = 0;
            if (end == STROKE_BOTH) break;
            continue;
        }
        // A stroke cut short by its size or by memory keeps what was painted.
        if (!FinishStroke(si, &buf, thinner)) break;
        if (end == STROKE_FULL) ReportCreateLimit(si, kPaintPrompt);
    }
    ReleaseCreatePoints(&buf);
    ClearStatusLine();
}
