// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "commands/create.h"

namespace {

struct ThinCase {
    int count;
    int t;
    std::vector<int> kept;  // indexes of the original stroke, in order
};

// The stroke's points are numbered by their x so the kept indexes can be read back.
std::vector<VIEW_COORD_TYPE> Stroke(int count) {
    std::vector<VIEW_COORD_TYPE> pts(count + 1);
    for (int i = 0; i < count; ++i)
        pts[i] = {static_cast<int16_t>(i), static_cast<int16_t>(100 + i)};
    return pts;
}

TEST(ThinPaintStroke, KeepsEveryTthPointAndTheLastAgain) {
    const ThinCase cases[] = {
        {12, 5, {0, 5, 10, 11}},  // the last point joins the kept ones
        {11, 5, {0, 5, 10, 10}},  // the last point was kept already and repeats
        {3, 5, {0, 2}},
        {2, 5, {0, 1}},
        {25, 10, {0, 10, 20, 24}},
        {21, 20, {0, 20, 20}},
        {7, 0, {0, 1, 2, 3, 4, 5, 6}},  // no thinning leaves the stroke alone
    };
    for (const ThinCase& c : cases) {
        std::vector<VIEW_COORD_TYPE> pts = Stroke(c.count);
        int n = ThinPaintStroke(pts.data(), c.count, c.t);
        std::vector<int> got;
        for (int i = 0; i < n; ++i) {
            got.push_back(pts[i].x);
            EXPECT_EQ(pts[i].y, 100 + pts[i].x) << "x and y travel together";
        }
        EXPECT_EQ(got, c.kept) << c.count << " points thinned 1 in " << c.t;
    }
}

TEST(ThinPaintStroke, SinglePointNeedsTheRoomForItsCopy) {
    VIEW_COORD_TYPE pts[2] = {{40, 50}, {-1, -1}};
    ASSERT_EQ(ThinPaintStroke(pts, 1, 5), 2);
    EXPECT_EQ(pts[1].x, 40);
    EXPECT_EQ(pts[1].y, 50);
}

}  // namespace
