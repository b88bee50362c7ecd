// SPDX-License-Identifier: GPL-2.0-or-later
// The File, Erase and Misc commands run in-process on a headless PC, set up as
// the program sets itself up before its main loop, with the menu bar drawn so
// the pop-ups drop below their entries. The user's actions are korvel-replay
// script lines. A command is always run to its end (one stopped half-way would
// leave its saved screen images without an owner); what it showed on the way is
// looked at in the texts it drew or in screenshots taken by the script.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/datamodel.h"
#include "engine/objops.h"
#include "files/replay_scenario.h"
#include "files/test_dir.h"
#include "platform/dosdir.h"
#include "platform/heap.h"
#include "shell/drawing.h"
#include "shell/objlist.h"
#include "shell/shell.h"
#include "support/headless_session.h"
#include "support/program_frame.h"
#include "ui/menu.h"
#include "ui/mouse.h"

using SessionMode = FrameMode;
inline const SessionMode& kVgaSession = kVgaFrame;
inline const SessionMode& kEgaSession = kEgaFrame;
inline const SessionMode& kCgaSession = kCgaFrame;

// One row of a pop-up as the screen shows it.
struct ShownRow {
    std::string text;
    bool selectable;  // drawn in the menu colour rather than the prompt colour
};

class MenuSession : public testing::Test {
  protected:
    std::unique_ptr<HeadlessSession> session;
    TestDirectory dir;

    void TearDown() override {
        HeapSetLimit(0);
        HeapFailNth(0);
        DosSetWriteLimit(-1);
        ReleaseDrawing();
        session.reset();
    }

    void ReleaseDrawing() {
        if (session && shell.Si.TotalObjects > 0) DestroyAllObjects();
        farfree(shell.Si.ObjectList);
        shell.Si = SYSINFO_TYPE{};
    }

    // A fresh PC with the drawing state, colours, layout and pointer as the
    // program has them when its main loop starts, and the menu bar drawn.
    void Start(const SessionMode& m = kVgaSession) {
        ReleaseDrawing();
        session.reset();
        session = StartProgramFrame(m);
        session->Queue("choose File\n");
        ASSERT_EQ(GrafMenuSelect(mainMenu, MENU_BAR_KEEP), 3);
    }

    // Runs one command on the given actions; it must end once they are used up.
    void Run(const std::string& script, const std::function<void()>& command) {
        RunCommand(*session, script, command);
    }

    // The rows of the pop-up whose last row reads last_row, top to bottom, as
    // they were drawn last (also after the pop-up has closed).
    std::vector<ShownRow> PopupRows(const std::string& last_row) const {
        const VirtualPC& pc = session->pc();
        int left = -1;
        for (const DrawnText& t : pc.texts)
            if (t.text == last_row) left = t.left;
        // Per row, the text drawn there last (a shorter text does not replace a
        // longer one in the platform's record, though it covers it on screen).
        std::vector<DrawnText> rows;
        for (const DrawnText& t : pc.texts) {
            if (t.left != left) continue;
            auto same_row = std::find_if(rows.begin(), rows.end(),
                                         [&](const DrawnText& r) { return r.top == t.top; });
            if (same_row == rows.end()) {
                rows.push_back(t);
            } else if (t.serial > same_row->serial) {
                *same_row = t;
            }
        }
        std::sort(rows.begin(), rows.end(),
                  [](const DrawnText& a, const DrawnText& b) { return a.top < b.top; });
        std::vector<ShownRow> shown;
        for (const DrawnText& t : rows) shown.push_back({t.text, t.color == toolkit.menuColor});
        return shown;
    }

    // The colour of the text drawn last that reads text; -1 when none was.
    int LastDrawnColour(const std::string& text) const {
        int colour = -1;
        for (const DrawnText& t : session->pc().texts)
            if (t.text == text) colour = t.color;
        return colour;
    }

    bool OnScreen(const std::string& text) const {
        bool ambiguous = false;
        return PcFindText(session->pc(), text, &ambiguous) != nullptr;
    }

    int MakeObject(int ident, const std::vector<VIEW_COORD_TYPE>& points) {
        const int slot = GetObjectIndex();
        EXPECT_GE(slot, 0);
        EXPECT_EQ(CreateObject(&shell.Si.ObjectList[slot], ident, static_cast<int>(points.size()),
                               0, OP_CREATE),
                  1);
        InizObject(shell.Si.ObjectList[slot], static_cast<int>(points.size()), points.data());
        return slot;
    }
    int MakeLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        return MakeObject(LINE_OBJECT, {{x1, y1}, {x2, y2}});
    }
    int NonErasedObjects() const {
        int count = 0;
        for (int i = 0; i < shell.Si.TotalObjects; ++i)
            if (shell.Si.ObjectList[i] != nullptr && shell.Si.ObjectList[i]->Operation != OP_ERASED)
                ++count;
        return count;
    }

    std::vector<std::string> Statuses() const { return StatusTexts(*session); }
    bool Showed(const std::string& text) const {
        const std::vector<std::string> all = Statuses();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // "tone HZ MS" lines: the error sound is 640 Hz then 320 Hz.
    int ErrorSounds() const {
        int count = 0;
        const std::vector<std::string>& trace = session->Trace();
        for (size_t i = 0; i + 1 < trace.size(); ++i)
            if (trace[i] == "tone 640 10" && trace[i + 1] == "tone 320 10") ++count;
        return count;
    }
};
