// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing's invariants, checked from outside the program. Any test can call
// them after a command; the whole-program runs of tests/reliability call them
// every time the program waits for the user.
//
//   EXPECT_TRUE(DrawingIsSound(shell.Si));
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/datamodel.h"
#include "shell/drawing.h"

// States a command may leave for as long as it waits for the user, and only then.
struct InvariantAllowance {
    // The out-of-memory box shows while an object is being made: its slot was
    // counted before the object existed (the count comes down once the box is
    // closed), and a copy that could not be moved has no bounds yet (it goes).
    bool making_object = false;
    // While the 3-D command runs, a picked spun object stands as its first ring:
    // a polygon of PtsPerSide points whose bounds are still those of the whole.
    bool spun_as_profile = false;
    // Unerase offers each erased object back marked as not erased; it is counted
    // only once the user takes it, so the count may be one short meanwhile.
    bool unerase_offer = false;
};

// Every broken invariant of the drawing, one line each; empty when it is sound.
// Checked: TotalActiveObjects equals the objects not erased; no chain longer
// than two versions and the previous version's Undo null; no record or point
// array shared; NumPts at least 1 with both arrays present; a line has 2 points
// and a spun object whole rings; sPts the projections of vPts; every point's
// weight 1 and the axis weights 0 and 1; bounds and centre exactly as
// CenterMinMaxObject computes them.
std::vector<std::string> DrawingFaults(const SYSINFO_TYPE& si,
                                       const InvariantAllowance& allow = {});

// For EXPECT_TRUE: the faults, one a line, when there are any. (Kept here so
// the support library, compiled into every test program, needs no gtest.)
inline testing::AssertionResult DrawingIsSound(const SYSINFO_TYPE& si,
                                               const InvariantAllowance& allow = {}) {
    const std::vector<std::string> faults = DrawingFaults(si, allow);
    if (faults.empty()) return testing::AssertionSuccess();
    testing::AssertionResult result = testing::AssertionFailure();
    for (const std::string& fault : faults) result << "\n  " << fault;
    return result;
}

// The drawing's content as bytes: every slot in order with both versions' kinds,
// operations, counts, axes and 3-D points (screen points and bounds follow from
// them). Two drawings are the same drawing exactly when these are equal.
std::string DrawingContent(const SYSINFO_TYPE& si);
