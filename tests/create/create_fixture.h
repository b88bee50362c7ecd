// SPDX-License-Identifier: GPL-2.0-or-later
// The Create tools run in-process on a headless PC, set up as the program sets
// itself up before its main loop, with the menu bar drawn so the pop-ups drop
// below the Create entry. The user's actions are korvel-replay script lines.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/datamodel.h"
#include "commands/create.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "shell/shell.h"
#include "support/headless_session.h"
#include "support/program_frame.h"
#include "ui/menu.h"
#include "ui/mouse.h"

using CreateMode = FrameMode;
inline const CreateMode& kVgaMode = kVgaFrame;
inline const CreateMode& kCgaMode = kCgaFrame;

constexpr const char* kNoMemoryOk = "choose OK, Will Try Again Later\n";

class CreateTest : public testing::Test {
  protected:
    std::unique_ptr<HeadlessSession> session;
    void* limit_floor = nullptr;

    void SetUp() override { Start(kVgaMode); }

    void TearDown() override {
        HeapSetLimit(0);
        HeapFailNth(0);
        ReleaseDrawing();
        session.reset();
        farfree(limit_floor);
        limit_floor = nullptr;
    }

    // The program keeps its object list for good; a test lets go of it.
    void ReleaseDrawing() {
        if (session && shell.Si.TotalObjects > 0) DestroyAllObjects();
        farfree(shell.Si.ObjectList);
        shell.Si = SYSINFO_TYPE{};
    }

    // A fresh PC in the given mode, with the drawing state, colours, layout and
    // pointer as the program has them when its main loop starts.
    void Start(const CreateMode& m) {
        ReleaseDrawing();
        session.reset();
        session = StartProgramFrame(m);
        session->Queue("choose Create\n");
        ASSERT_EQ(GrafMenuSelect(mainMenu, -3), 0);
    }

    // Runs one command on the given actions; it must end once they are used up.
    void Run(const std::string& script, const std::function<void()>& command) {
        RunCommand(*session, script, command);
    }

    // How many heap requests the command makes before it waits for input once
    // the script is used up: the next request is the one the next action causes.
    uint64_t RequestsBeforeWaiting(const std::string& script,
                                   const std::function<void()>& command) {
        session->Queue(script);
        uint64_t before = HeapGetStats().allocations;
        try {
            command();
            ADD_FAILURE() << "the command did not wait for more input";
        } catch (const PlatformStop&) {
        }
        uint64_t requests = HeapGetStats().allocations - before;
        // The command was stopped halfway and never released its blocks.
        HeapReleaseAll();
        limit_floor = nullptr;
        shell.Si = SYSINFO_TYPE{};
        return requests;
    }

    // Heap requests of more than `extra` bytes beyond what is in use now fail.
    void LimitHeapTo(size_t extra) {
        // A limit of 0 would mean none: keep at least one byte in use.
        if (limit_floor == nullptr) limit_floor = farmalloc(1);
        HeapSetLimit(HeapGetStats().live_bytes + extra);
    }

    std::vector<OBJECT_TYPE*> Objects() const {
        std::vector<OBJECT_TYPE*> found;
        for (int i = 0; i < shell.Si.TotalObjects; ++i)
            if (shell.Si.ObjectList[i] != nullptr) found.push_back(shell.Si.ObjectList[i]);
        return found;
    }

    std::vector<std::string> Statuses() const { return StatusTexts(*session); }
    bool Showed(const std::string& text) const {
        for (const std::string& s : Statuses())
            if (s == text) return true;
        return false;
    }

    int Pixel(int x, int y) const { return session->Pixel(x, y); }
    int WorkAreaCount(int color) const {
        return session->CountColor(toolkit.WorkAreaTop.x, toolkit.WorkAreaTop.y,
                                   toolkit.WorkAreaBot.x, toolkit.WorkAreaBot.y, color);
    }
};

// The screen points of an object, for comparing with expectations.
inline std::vector<std::pair<int, int>> ScreenPoints(const OBJECT_TYPE* ob) {
    std::vector<std::pair<int, int>> pts;
    for (int i = 0; i < ob->NumPts; ++i) pts.push_back({ob->sPts[i].x, ob->sPts[i].y});
    return pts;
}

// Every object the Create tools make: a fresh version in the plane z = 0 whose
// 3-D points are its screen points.
inline void ExpectFreshFlatObject(const OBJECT_TYPE* ob, int ident) {
    EXPECT_EQ(ob->Ident, ident);
    EXPECT_EQ(ob->Operation, OP_CREATE);
    EXPECT_EQ(ob->PtsPerSide, 0);
    EXPECT_EQ(ob->Undo, nullptr);
    for (int i = 0; i < ob->NumPts; ++i) {
        EXPECT_EQ(ob->vPts[i].z, 0.0f) << "point " << i;
        EXPECT_EQ(ob->vPts[i].h, 1.0f) << "point " << i;
        EXPECT_EQ(ob->sPts[i].x, static_cast<int16_t>(std::trunc(ob->vPts[i].x))) << "point " << i;
        EXPECT_EQ(ob->sPts[i].y, static_cast<int16_t>(std::trunc(ob->vPts[i].y))) << "point " << i;
    }
}
