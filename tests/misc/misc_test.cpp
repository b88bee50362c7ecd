// SPDX-License-Identifier: GPL-2.0-or-later
// The Misc menu: information, the coordinates display, the menu style and the
// point count.
#include "commands/misc.h"

#include "files/menu_session.h"
#include "shell/drawing.h"

namespace {

// Drives the Misc menu handler with scripted input in a headless menu session. Each test starts a
// session, may add objects, and runs a script of choices, clicks and screenshots while MiscHandler
// runs. It then checks the return value, the shell's settings, the statuses shown and the pixels.
// The tests expect 5 after Done, 2 after a Menu Speed choice or its dismissal, and MENU_CANCELLED
// after a click that dismisses the menu. kInfoOk is the script line that chooses OK in the
// Information box.
constexpr const char* kInfoOk = "choose ║       OK         ║\n";

class MiscMenu : public MenuSession {
  protected:
    void SetUp() override { Start(); }

    int Handle(const std::string& script) {
        // -99 remains if the handler never returned during Run, a value no test expects.
        int result = -99;
        Run(script, [&] { result = MiscHandler(&shell.Si); });
        return result;
    }

    // A box as the Create menu makes it: its first corner stored twice.
    int MakeBox() {
        // The box has five points, the last equal to the first, so its point count shows as 5.
        return MakeObject(POLYGON_OBJECT,
                          {{300, 100}, {400, 100}, {400, 150}, {300, 150}, {300, 100}});
    }

    // A screenshot the script took, by its name.
    Picture Shot(const std::string& name) const {
        Picture picture;
        EXPECT_TRUE(ReadPicture(dir.path() + "/" + name, &picture)) << name;
        return picture;
    }

    // Where the Misc pop-up's inner edge and face are, next to its first row:
    // the normal style draws a second edge and a face of lines, the fast style
    // only the outer edge on a cleared box.
    void MenuStylePixels(const Picture& shot, uint32_t* inner_edge, uint32_t* face) const {
        // The probes sit 3 and 2 pixels left of the drawn "Information" text, one row below its
        // top. An ASSERT failure here only leaves the helper and keeps the caller's outputs as
        // they were.
        const DrawnText* row = nullptr;
        for (const DrawnText& t : session->pc().texts)
            if (t.text == "Information") row = &t;
        ASSERT_NE(row, nullptr);
        *inner_edge = shot.At(row->left - 3, row->top + 1);
        *face = shot.At(row->left - 2, row->top + 1);
    }
};

TEST_F(MiscMenu, InformationAndHelpReturnToTheMenu) {
    EXPECT_EQ(Handle(std::string("choose Information\n") + kInfoOk +
                     "choose Help\nchoose [OK]\nchoose Done\n"),
              5);
}

TEST_F(MiscMenu, DismissedMenuEndsTheLoop) {
    EXPECT_EQ(Handle("click 20 300\n"), MENU_CANCELLED);
}

struct CoordsCase {
    const char* name;
    const char* answer;
    int16_t before, after;
};

class MouseCoords : public MiscMenu, public testing::WithParamInterface<CoordsCase> {};

// The coordinates are put on screen before the choice and must stay only if the setting ends at 1.
// Dismissing the Show / Don't Show choice also switches them off.
TEST_P(MouseCoords, SwitchTheDisplayAndShowTheMenuAgain) {
    const CoordsCase& c = GetParam();
    shell.Si.ShowMousePos = c.before;
    ReportMousePos(12, 34);
    ASSERT_TRUE(OnScreen("X: 12 Y: 34"));
    Handle(std::string("choose Mouse Coords\n") + c.answer + "choose Done\n");
    EXPECT_EQ(shell.Si.ShowMousePos, c.after);
    EXPECT_EQ(OnScreen("X: 12 Y: 34"), c.after == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MouseCoords,
    testing::Values(CoordsCase{"Show", "choose Show Mouse Coords\n", 0, 1},
                    CoordsCase{"DontShow", "choose Don't Show Coords\n", 1, 0},
                    CoordsCase{"DismissedSwitchesOff", "click 600 400\n", 1, 0}),
    [](const testing::TestParamInfo<CoordsCase>& info) { return info.param.name; });

// After the fast choice the loop ends with 2 and the colours become 9 on 0. The second Handle
// shows the menu again, so fast.png has black edge and face where pretty.png had a white edge and
// a grey face.
TEST_F(MiscMenu, FastMenusOnVgaThenPrettyAgain) {
    EXPECT_EQ(Handle("screenshot pretty.png\nchoose Menu Speed\nchoose Fast, Ugly Menus\n"),
              2);  // the loop ends
    EXPECT_EQ(shell.normalMenuSpeedFlag, 0);
    EXPECT_EQ(shell.Si.MenuColor, 9);
    EXPECT_EQ(shell.Si.MenuBkColor, 0);
    Handle("screenshot fast.png\nchoose Done\n");
    uint32_t edge = 0, face = 0;
    MenuStylePixels(Shot("pretty.png"), &edge, &face);
    EXPECT_EQ(edge, kWhite);
    EXPECT_EQ(face, 0xAAAAAAu);
    MenuStylePixels(Shot("fast.png"), &edge, &face);
    EXPECT_EQ(edge, kBlack);
    EXPECT_EQ(face, kBlack);

    // Choosing Normal restores flag 1 and colours 1 on 7.
    EXPECT_EQ(Handle("choose Menu Speed\nchoose Normal, Pretty Menus\n"), 2);
    EXPECT_EQ(shell.normalMenuSpeedFlag, 1);
    EXPECT_EQ(shell.Si.MenuColor, 1);
    EXPECT_EQ(shell.Si.MenuBkColor, 7);
}

TEST_F(MiscMenu, DismissedSpeedChoiceKeepsTheStyleButClosesTheMenu) {
    const int16_t menu_color = shell.Si.MenuColor;
    // Dismissing the speed choice still ends the loop with 2 but leaves both style flags at 1 and
    // the colour unchanged.
    EXPECT_EQ(Handle("choose Menu Speed\nclick 600 400\n"), 2);
    EXPECT_EQ(shell.normalMenuSpeedFlag, 1);
    EXPECT_EQ(toolkit.normalMenu, 1);
    EXPECT_EQ(shell.Si.MenuColor, menu_color);
}

TEST_F(MiscMenu, CgaStartsWithPlainMenus) {
    // A CGA session starts with toolkit.normalMenu at 0, so the very first menu already has the
    // plain look.
    Start(kCgaSession);
    Handle("screenshot cga.png\nchoose Done\n");
    EXPECT_EQ(toolkit.normalMenu, 0);
    uint32_t edge = 0, face = 0;
    MenuStylePixels(Shot("cga.png"), &edge, &face);
    EXPECT_EQ(edge, kBlack);
    EXPECT_EQ(face, kBlack);
}

TEST_F(MiscMenu, PointCountOfABoxInTheSelectionColour) {
    MakeBox();
    // While the pick is shown, the box is drawn in colour 11 and its count is written in the menu
    // colour. After the right click the box is back in its object colour.
    Handle("choose Num Points\nclick 350 120\nscreenshot marked.png\nclick right\nchoose Done\n");
    EXPECT_TRUE(Showed("5 Points, LFT-continue RIT-done"));
    EXPECT_EQ(LastDrawnColour("5 Points, LFT-continue RIT-done"), shell.Si.MenuColor);
    EXPECT_EQ(Shot("marked.png").At(350, 100), 0x55FFFFu);  // colour 11
    EXPECT_EQ(session->Pixel(350, 100), shell.Si.ObjectColor);
    // The status area spans columns 0 to mstatx-1 and rows mstaty to getmaxy(), so its pixel count
    // is mstatx times that row count. Every one of those pixels must be colour 0.
    const int status_area = toolkit.mstatx * (getmaxy() - toolkit.mstaty + 1);
    EXPECT_EQ(session->CountColor(0, toolkit.mstaty, toolkit.mstatx - 1, getmaxy(), 0),
              status_area);  // cleared
}

TEST_F(MiscMenu, LeftClickLeadsToTheNextPick) {
    MakeBox();
    MakeLine(100, 100, 200, 200);
    // A left click leads to another pick, so the box's 5 points and the line's 2 points are each
    // shown once.
    Handle(
        "choose Num Points\nclick 350 120\nclick left\n"
        "click 150 150\nclick right\nchoose Done\n");
    const std::vector<std::string> all = Statuses();
    EXPECT_EQ(std::count(all.begin(), all.end(), "5 Points, LFT-continue RIT-done"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "2 Points, LFT-continue RIT-done"), 1);
}

TEST_F(MiscMenu, SameColoursFrameThePickedObjectInstead) {
    MakeBox();
    shell.Si.ObjectSelectColor = shell.Si.ObjectColor;
    // With the selection colour equal to the object colour, the pick is framed in white one pixel
    // left of the object's minimum x.
    const int frame_x = shell.Si.ObjectList[0]->sMin.x - 1;
    Handle("choose Num Points\nclick 350 120\nscreenshot framed.png\nclick right\nchoose Done\n");
    EXPECT_EQ(Shot("framed.png").At(frame_x, 125), kWhite);
    EXPECT_EQ(Shot("framed.png").At(340, 100), kWhite);  // the object itself, unchanged
    EXPECT_EQ(session->Pixel(frame_x, 125), 0);          // the frame is gone
    EXPECT_EQ(session->Pixel(350, 100), shell.Si.ObjectColor);
}

// On a two-colour screen the selection colour shows as the object's own, so
// the picked object is framed instead.
TEST_F(MiscMenu, OnTwoColoursThePickedObjectIsFramed) {
    Start(kCgaSession);
    MakeBox();
    const int frame_x = shell.Si.ObjectList[0]->sMin.x - 1;
    Handle("choose Num Points\nclick 350 120\nscreenshot framed.png\nclick right\nchoose Done\n");
    EXPECT_EQ(Shot("framed.png").At(frame_x, 125), kWhite);
    EXPECT_EQ(session->Pixel(frame_x, 125), 0);  // the frame is gone afterwards
}

TEST_F(MiscMenu, NumPointsWithoutObjectsShowsTheMenuAgain) {
    // With no objects the message is shown with one error sound, and 5 returns to the menu.
    EXPECT_EQ(Handle("choose Num Points\nchoose Done\n"), 5);
    EXPECT_TRUE(Showed("NO OBJECTS FOUND to show point count for"));
    EXPECT_EQ(ErrorSounds(), 1);
}

TEST_F(MiscMenu, PointCountWithoutActiveObjects) {
    const int slot = MakeBox();
    // Deleting the only object and lowering TotalActiveObjects leaves nothing active. miscPoints
    // is called directly with an empty script and reports in the error colour with one error
    // sound.
    DeleteObject(shell.Si.ObjectList[slot]);
    --shell.Si.TotalActiveObjects;
    Run("", [] { miscPoints(&shell.Si); });
    EXPECT_EQ(session->LastStatus(), "No Active Objects");
    EXPECT_EQ(session->LastStatusColor(), shell.Si.ErrorColor);
    EXPECT_EQ(ErrorSounds(), 1);
}

}  // namespace
