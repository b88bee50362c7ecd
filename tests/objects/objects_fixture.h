// SPDX-License-Identifier: GPL-2.0-or-later
// The Objects commands run in-process on a headless VGA PC set up as the program
// sets itself up before its main loop, with the menu bar drawn and the Objects
// entry chosen so the pop-ups drop below it. Objects are made directly through
// the engine, so every test knows their exact numbers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/datamodel.h"
#include "commands/objects.h"
#include "engine/objops.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "shell/shell.h"
#include "support/headless_session.h"
#include "support/program_frame.h"
#include "ui/menu.h"
#include "ui/mouse.h"

using PointList = std::vector<std::pair<float, float>>;

class ObjectsTest : public testing::Test {
  protected:
    std::unique_ptr<HeadlessSession> session;

    void SetUp() override {
        session = StartProgramFrame(kVgaFrame);
        session->Queue("choose Objects\n");
        ASSERT_EQ(GrafMenuSelect(mainMenu, MENU_BAR_KEEP), 2);
    }

    void TearDown() override {
        HeapSetLimit(0);
        HeapFailNth(0);
        if (shell.Si.TotalObjects > 0) DestroyAllObjects();
        if (shell.Si.ObjectList != nullptr) farfree(shell.Si.ObjectList);
        shell.Si = SYSINFO_TYPE{};
        session.reset();
    }

    // Runs one command on the given actions; it must end once they are used up.
    void Run(const std::string& script, const std::function<void()>& command) {
        RunCommand(*session, script, command);
    }

    // A new object made as the Create tools make them, but from 3-D points that
    // need not lie on whole pixels; drawn in the object colour. Returns its slot.
    static int MakeObject(int ident, const PointList& pts, int ptsperside = 0) {
        int index = GetObjectIndex();
        EXPECT_GE(index, 0);
        int n = static_cast<int>(pts.size());
        EXPECT_EQ(CreateObject(&shell.Si.ObjectList[index], ident, n, ptsperside, OP_CREATE), 1);
        OBJECT_TYPE* ob = shell.Si.ObjectList[index];
        for (int i = 0; i < n; ++i) {
            ob->vPts[i] = {pts[i].first, pts[i].second, 0.0f, 1.0f};
            MapToScreen(&ob->vPts[i], &ob->sPts[i]);
        }
        CenterMinMaxObject(ob);
        DrawObject(ob, shell.Si.ObjectColor);
        return index;
    }
    static int MakeLine(float x1, float y1, float x2, float y2) {
        return MakeObject(LINE_OBJECT, {{x1, y1}, {x2, y2}});
    }
    // A closed regular polygon of steps sides (steps + 1 points).
    static int MakeCircle(float cx, float cy, float r, int steps) {
        PointList pts;
        for (int i = 0; i <= steps; ++i) {
            double a = 2.0 * M_PI * (i % steps) / steps;
            pts.push_back({static_cast<float>(cx + r * std::cos(a)),
                           static_cast<float>(cy + r * std::sin(a))});
        }
        return MakeObject(POLYGON_OBJECT, pts);
    }
    // Erased as the Erase menu erases: marked, wiped, counted out.
    static void Erase(int index) {
        DeleteObject(shell.Si.ObjectList[index]);
        --shell.Si.TotalActiveObjects;
    }
    // A moved version, so the object has a previous one.
    static void GiveHistory(int index, float tx = 5.0f, float ty = 5.0f) {
        ASSERT_EQ(TranslateObject(&shell.Si.ObjectList[index], tx, ty, 0.0f), 1);
    }

    static OBJECT_TYPE* Slot(int index) { return shell.Si.ObjectList[index]; }

    // A script click at the middle of an object's box (which picks it).
    static std::string ClickOn(int index) {
        const OBJECT_TYPE* ob = shell.Si.ObjectList[index];
        return "click " + std::to_string((ob->sMin.x + ob->sMax.x) / 2) + " " +
               std::to_string((ob->sMin.y + ob->sMax.y) / 2) + "\n";
    }

    std::vector<std::string> Statuses() const { return StatusTexts(*session); }
    bool Showed(const std::string& text) const {
        for (const std::string& s : Statuses())
            if (s == text) return true;
        return false;
    }
    // True when text was shown on the status line in this colour.
    bool ShowedIn(const std::string& text, int color) const {
        std::string wanted = "status " + std::to_string(color) + " " + text;
        for (const std::string& line : session->Trace())
            if (line == wanted) return true;
        return false;
    }

    int Pixel(int x, int y) const { return session->Pixel(x, y); }
    int WorkAreaCount(int color) const {
        return session->CountColor(toolkit.WorkAreaTop.x, toolkit.WorkAreaTop.y,
                                   toolkit.WorkAreaBot.x, toolkit.WorkAreaBot.y, color);
    }
};

inline void ExpectPoint(const VECTOR3D_TYPE& p, float x, float y, float z, const char* what) {
    EXPECT_NEAR(p.x, x, 1e-3) << what;
    EXPECT_NEAR(p.y, y, 1e-3) << what;
    EXPECT_NEAR(p.z, z, 1e-3) << what;
    EXPECT_EQ(p.h, 1.0f) << what;
}
