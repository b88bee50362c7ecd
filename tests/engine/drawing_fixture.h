// SPDX-License-Identifier: GPL-2.0-or-later
// A drawing on a fresh headless VGA screen with the work area laid out, for the
// engine and object-list tests. Objects made here live in shell.Si's object list and
// are released after each test, which also checks that no heap block leaked.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/datamodel.h"
#include "engine/objops.h"
#include "platform/bgi.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "shell/shell.h"
#include "support/headless_session.h"
#include "ui/menu.h"
#include "ui/mouse.h"

// Dismisses the out-of-memory or too-large box: a right press outside it.
inline constexpr const char* kDismissBox = "click right 10 30\n";

class DrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        HeapFailNth(0);
        HeapSetLimit(0);
        baseline_blocks_ = HeapGetStats().live_blocks;
        session_.StartGraphics();
        StartDrawingSession(VGA, VGAHI);
        ASSERT_EQ(initmouse(), 1);
    }

    void TearDown() override {
        HeapFailNth(0);
        HeapSetLimit(0);
        ResetProgram();
        EXPECT_EQ(HeapGetStats().live_blocks, baseline_blocks_) << "heap blocks leaked";
    }

    // A new object in the lowest free slot, made from screen points as the Create
    // tools make them; returns its slot.
    int Add(int ident, const std::vector<VIEW_COORD_TYPE>& pts) {
        const int slot = GetObjectIndex();
        EXPECT_GE(slot, 0);
        EXPECT_EQ(CreateObject(&shell.Si.ObjectList[slot], ident, static_cast<int>(pts.size()), 0,
                               OP_CREATE),
                  1);
        InizObject(shell.Si.ObjectList[slot], static_cast<int>(pts.size()), pts.data());
        return slot;
    }

    // A new object with exact 3-D points.
    int Add3d(int ident, const std::vector<VECTOR3D_TYPE>& pts) {
        const int slot = GetObjectIndex();
        OBJECT_TYPE** at = &shell.Si.ObjectList[slot];
        EXPECT_EQ(CreateObject(at, ident, static_cast<int>(pts.size()), 0, OP_CREATE), 1);
        for (size_t i = 0; i < pts.size(); ++i) {
            (*at)->vPts[i] = pts[i];
            MapToScreen(&(*at)->vPts[i], &(*at)->sPts[i]);
        }
        CenterMinMaxObject(*at);
        DrawObject(*at, shell.Si.ObjectColor);
        return slot;
    }

    OBJECT_TYPE*& Slot(int i) { return shell.Si.ObjectList[i]; }

    // Objects in the list that are not erased: what TotalActiveObjects must say.
    static int ShownObjects() {
        int n = 0;
        for (int i = 0; i < shell.Si.TotalObjects; ++i)
            if (shell.Si.ObjectList[i] != nullptr && shell.Si.ObjectList[i]->Operation != OP_ERASED)
                ++n;
        return n;
    }

    // Versions in a slot's chain.
    static int ChainLength(const OBJECT_TYPE* ob) {
        int n = 0;
        for (; ob != nullptr; ob = ob->Undo) ++n;
        return n;
    }

    int Pixel(int x, int y) const { return session_.Pixel(x, y); }

    HeadlessSession session_;

  private:
    size_t baseline_blocks_ = 0;
};
