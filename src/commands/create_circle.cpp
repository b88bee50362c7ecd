// SPDX-License-Identifier: GPL-2.0-or-later
#include <cmath>

#include "commands/create.h"
#include "engine/objops.h"
#include "matrix3d/matrix3d.h"
#include "platform/cp437.h"
#include "shell/gestures.h"
#include "ui/menu.h"
#include "ui/mouse.h"

namespace {

// The first row that answers: the steps below follow it row by row.
constexpr const char* kFirstStepText = "│120 │3 triangle │"_cp437;
// There is one step per selectable row, in row order. The point count is 360 / step + 1, e.g. 72
// gives 6 points: 5 corners plus the closing repeat.
constexpr float kCircleSteps[] = {120.0f, 72.0f, 60.0f, 45.0f, 20.0f, 10.0f, 5.0f};
constexpr int kStepCount = static_cast<int>(sizeof kCircleSteps / sizeof kCircleSteps[0]);

constexpr MenuTable createCircleType({
    {"┌────────────────┐"_cp437, 'N'},
    {"│Select degree   │"_cp437, 'N'},
    {"│step for circle,│"_cp437, 'N'},
    {"│sets total      │"_cp437, 'N'},
    {"│points on circle│"_cp437, 'N'},
    {"└────────────────┘"_cp437, 'N'},
    {"┌────────────────┐"_cp437, 'D'},
    {"│DEG - PTS       │"_cp437, 'D'},
    {"├────┬───────────┤"_cp437, 'D'},
    {kFirstStepText, 'S'},
    {"│ 72 │5 pentagon │"_cp437, 'S'},
    {"│ 60 │6 hexagon  │"_cp437, 'S'},
    {"│ 45 │8 octagon  │"_cp437, 'S'},
    {"│ 20 │18         │"_cp437, 'S'},
    {"│ 10 │36         │"_cp437, 'S'},
    {"│  5 │72         │"_cp437, 'S'},
    {"└────┴───────────┘"_cp437, 'D'},
});
// Subtracting this row turns the menu answer into an index into kCircleSteps. A dismissal or a
// non-step row gives an index outside 0..kStepCount-1.
constexpr int kFirstStepRow = createCircleType.RowOf(kFirstStepText);

// These are the radius and half-side the figure starts from before the sizing gesture.
constexpr int kStartRadius = 4;
constexpr int kBoxStartHalf = 4;

// The points start one step in and run clockwise (y grows downward); the last one
// lands on the first up to rounding, which closes the figure.
void FillCirclePoints(OBJECT_TYPE* ob, VIEW_COORD_TYPE center, int radius, float rad_angle_step) {
    float fradius = static_cast<float>(radius);
    // The centre is stored in view space with w set to 1.
    ob->vCenter = {static_cast<float>(center.x), static_cast<float>(center.y), 0.0f, 1.0f};
    // Point i sits at angle (i + 1) * step. With a 120-degree step, the 4 points fall at 120, 240,
    // 360 and 480 degrees, and 480 lands back on 120.
    float a = rad_angle_step;
    for (int i = 0; i < ob->NumPts; ++i) {
        ob->vPts[i].x =
            static_cast<float>(fradius * std::cos(static_cast<double>(a)) + ob->vCenter.x);
        ob->vPts[i].y =
            static_cast<float>(fradius * std::sin(static_cast<double>(a)) + ob->vCenter.y);
        // Each view point's screen coordinates are derived through MapToScreen.
        MapToScreen(&ob->vPts[i], &ob->sPts[i]);
        a = a + rad_angle_step;
    }
}

// Five corners run clockwise on screen from top-left, and the fifth repeats the first to close the
// outline. Screen points are stored directly; only x and y of the view points are set.
void FillBoxPoints(OBJECT_TYPE* ob, int left, int top, int right, int bottom) {
    const VIEW_COORD_TYPE corners[5] = {
        {static_cast<int16_t>(left), static_cast<int16_t>(top)},
        {static_cast<int16_t>(right), static_cast<int16_t>(top)},
        {static_cast<int16_t>(right), static_cast<int16_t>(bottom)},
        {static_cast<int16_t>(left), static_cast<int16_t>(bottom)},
        {static_cast<int16_t>(left), static_cast<int16_t>(top)},
    };
    for (int i = 0; i < 5; ++i) {
        ob->sPts[i] = corners[i];
        ob->vPts[i].x = static_cast<float>(corners[i].x);
        ob->vPts[i].y = static_cast<float>(corners[i].y);
    }
}

}  // namespace

void createCircle(SYSINFO_TYPE* si) {
    int step_row =
        VertMenu(MENU_CREATE, createCircleType.items, createCircleType.selects, 1) - kFirstStepRow;
    if (step_row >= 0 && step_row < kStepCount) {
        float angle_step = kCircleSteps[step_row];
        float rad_angle_step = Radians(angle_step);
        // The float quotient is truncated, e.g. a 45-degree step gives 360 / 45 = 8, plus 1 for 9
        // points.
        int numpts = static_cast<int>(360.0f / angle_step) + 1;
        for (;;) {
            StatusLine("LFT-Center of Circle, RIT-Cancel", si->MenuColor);
            VIEW_COORD_TYPE center;
            int button;
            GetPoint(nullptr, &center, &button, si->ShowMousePos);
            if (button != LEFT_BUTTON) break;
            int radius = kStartRadius;
            AudioSelect();
            StatusLine("LFT-Set Circle Size, RIT-Cancel", si->MenuColor);
            // A right button during sizing or dragging ends the whole command, not just this
            // circle.
            if (SizeCircle(&center, &radius) == RIGHT_BUTTON) break;
            AudioSelect();
            StatusLine("LFT-Set Final Circle Pos, RIT-Cancel", si->MenuColor);
            if (DragCircle(&center, radius) == RIGHT_BUTTON) break;
            AudioSelect();
            StatusLine("Creating new Circle", si->MenuColor);

            OBJECT_TYPE* ob;
            // Any failure, including having no free slot, skips only this circle and goes back to
            // asking for a centre.
            if (NewCreateObject(si, POLYGON_OBJECT, numpts, &ob) != NEW_OBJECT_MADE) continue;
            FillCirclePoints(ob, center, radius, rad_angle_step);
            CenterMinMaxObject(ob);
            DrawObject(ob, si->ObjectColor);
        }
    }
    ClearStatusLine();
}

void createBoxOrRect(SYSINFO_TYPE* si, int box_flag) {
    for (;;) {
        StatusLine(
            box_flag ? "LFT-Center of box, RIT-Cancel" : "LFT-Center of rectangle, RIT-Cancel",
            si->MenuColor);
        VIEW_COORD_TYPE center;
        int button;
        GetPoint(nullptr, &center, &button, si->ShowMousePos);
        if (button != LEFT_BUTTON) break;

        StatusLine("LFT-Set size, RIT-Cancel", si->MenuColor);
        // The box starts kBoxStartHalf on each side of the click before it is sized.
        int left = center.x - kBoxStartHalf, top = center.y - kBoxStartHalf;
        int right = center.x + kBoxStartHalf, bottom = center.y + kBoxStartHalf;
        if (SizeBox(&left, &top, &right, &bottom, box_flag) == RIGHT_BUTTON) break;

        AudioSelect();
        StatusLine("LFT-Final location, RIT-Cancel", si->MenuColor);
        DragBox(left, top, right, bottom, &center, &button);
        if (button == RIGHT_BUTTON) break;
        StatusLine(box_flag ? "Creating new BOX" : "Creating new RECTANGLE", si->MenuColor);

        OBJECT_TYPE* ob;
        NEW_OBJECT_RESULT made = NewCreateObject(si, POLYGON_OBJECT, 5, &ob);
        // With no free slot the command ends. A creation that fails for another reason goes back
        // to asking for a new centre.
        if (made == NEW_OBJECT_NO_SLOT) break;
        if (made == NEW_OBJECT_NOT_CREATED) continue;
        // Integer halving drops an odd pixel, e.g. left 10 and right 21 give a half-width of 5, so
        // the rebuilt box is 10 wide.
        int half_width = (right - left) / 2;
        int half_height = (bottom - top) / 2;
        // The box is rebuilt around the centre chosen by the drag, keeping the sized dimensions.
        FillBoxPoints(ob, center.x - half_width, center.y - half_height, center.x + half_width,
                      center.y + half_height);
        CenterMinMaxObject(ob);
        DrawObject(ob, si->ObjectColor);
    }
    ClearStatusLine();
}
