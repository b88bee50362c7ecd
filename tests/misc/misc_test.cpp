// The Misc menu: information, the coordinates display, the menu style and the
// point count.
#include "commands/misc.h"

#include "files/menu_session.h"

namespace {

constexpr const char* kInfoOk = "choose ║       OK         ║\n";

class MiscMenu : public MenuSession {
  protected:
    void SetUp() override { Start(); }

    int Handle(const std::string& script) {
        int result = -99;
        Run(script, [&] { result = MiscHandler(&Si); });
        return result;
    }

    // A box as the Create menu makes it: its first corner stored twice.
    int MakeBox() {
        return MakeObject(POLYGON_OBJECT,
                          {{300, 100}, {400, 100}, {400, 150}, {300, 150}, {300, 100}});
    }

    // The face colour of the open Misc pop-up, just inside its frame.
    int MenuFace() const {
        bool ambiguous = false;
        const DrawnText* row = PcFindText(session->pc(), "Information", &ambiguous);
        return row == nullptr ? -1 : session->Pixel(row->left - 2, row->top + 1);
    }
};

TEST_F(MiscMenu, InformationAndHelpReturnToTheMenu) {
    EXPECT_EQ(Handle(std::string("choose Information\n") + kInfoOk +
                     "choose Help\nchoose [OK]\nchoose Done\n"),
              5);
}

TEST_F(MiscMenu, DismissedMenuEndsTheLoop) {
    EXPECT_EQ(Handle("click 20 300\n"), -2);
}

struct CoordsCase {
    const char* name;
    const char* answer;
    int16_t before, after;
};

class MouseCoords : public MiscMenu, public testing::WithParamInterface<CoordsCase> {};

TEST_P(MouseCoords, SwitchTheDisplayAndShowTheMenuAgain) {
    const CoordsCase& c = GetParam();
    Si.ShowMousePos = c.before;
    ReportMousePos(12, 34);
    ASSERT_TRUE(OnScreen("X: 12 Y: 34"));
    Handle(std::string("choose Mouse Coords\n") + c.answer + "choose Done\n");
    EXPECT_EQ(Si.ShowMousePos, c.after);
    EXPECT_EQ(OnScreen("X: 12 Y: 34"), c.after == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MouseCoords,
    testing::Values(CoordsCase{"Show", "choose Show Mouse Coords\n", 0, 1},
                    CoordsCase{"DontShow", "choose Don't Show Coords\n", 1, 0},
                    CoordsCase{"DismissedSwitchesOff", "click 600 400\n", 1, 0}),
    [](const testing::TestParamInfo<CoordsCase>& info) { return info.param.name; });

TEST_F(MiscMenu, FastMenusOnVgaThenPrettyAgain) {
    RunUntilWaiting("", [] { MiscHandler(&Si); });
    EXPECT_EQ(MenuFace(), 7);

    Start();
    EXPECT_EQ(Handle("choose Menu Speed\nchoose Fast, Ugly Menus\n"), 2);  // the loop ends
    EXPECT_EQ(normalMenuSpeedFlag, 0);
    EXPECT_EQ(Si.MenuColor, 9);
    EXPECT_EQ(Si.MenuBkColor, 0);
    RunUntilWaiting("", [] { MiscHandler(&Si); });
    EXPECT_EQ(MenuFace(), 0);  // plain boxes: cleared, no face lines

    Start();
    SetNormalMenu(0);
    SetStdMenuColors();
    EXPECT_EQ(Handle("choose Menu Speed\nchoose Normal, Pretty Menus\n"), 2);
    EXPECT_EQ(normalMenuSpeedFlag, 1);
    EXPECT_EQ(Si.MenuColor, 1);
    EXPECT_EQ(Si.MenuBkColor, 7);
}

TEST_F(MiscMenu, DismissedSpeedChoiceKeepsTheStyleButClosesTheMenu) {
    const int16_t menu_color = Si.MenuColor;
    EXPECT_EQ(Handle("choose Menu Speed\nclick 600 400\n"), 2);
    EXPECT_EQ(normalMenuSpeedFlag, 1);
    EXPECT_EQ(normalMenu, 1);
    EXPECT_EQ(Si.MenuColor, menu_color);
}

TEST_F(MiscMenu, CgaStartsWithPlainMenus) {
    Start(kCgaSession);
    RunUntilWaiting("", [] { MiscHandler(&Si); });
    EXPECT_EQ(normalMenu, 0);
    EXPECT_EQ(MenuFace(), 0);
}

TEST_F(MiscMenu, PointCountOfABoxInTheSelectionColour) {
    MakeBox();
    RunUntilWaiting("choose Num Points\nclick 350 120\n", [] { MiscHandler(&Si); });
    EXPECT_EQ(session->LastStatus(), "5 Points, LFT-continue RIT-done");
    EXPECT_EQ(session->LastStatusColor(), Si.MenuColor);
    EXPECT_EQ(session->Pixel(350, 100), Si.ObjectSelectColor);

    Start();
    MakeBox();
    Handle("choose Num Points\nclick 350 120\nclick right\nchoose Done\n");
    EXPECT_EQ(session->Pixel(350, 100), Si.ObjectColor);
    const int status_area = mstatx * (getmaxy() - mstaty + 1);
    EXPECT_EQ(session->CountColor(0, mstaty, mstatx - 1, getmaxy(), 0), status_area);  // cleared
}

TEST_F(MiscMenu, LeftClickLeadsToTheNextPick) {
    MakeBox();
    MakeLine(100, 100, 200, 200);
    Handle(
        "choose Num Points\nclick 350 120\nclick left\n"
        "click 150 150\nclick right\nchoose Done\n");
    const std::vector<std::string> all = Statuses();
    EXPECT_EQ(std::count(all.begin(), all.end(), "5 Points, LFT-continue RIT-done"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "2 Points, LFT-continue RIT-done"), 1);
}

TEST_F(MiscMenu, SameColoursFrameThePickedObjectInstead) {
    MakeBox();
    Si.ObjectSelectColor = Si.ObjectColor;
    RunUntilWaiting("choose Num Points\nclick 350 120\n", [] { MiscHandler(&Si); });
    const OBJECT_TYPE* box = Si.ObjectList[0];
    const int frame_x = box->sMin.x - 1;
    EXPECT_EQ(session->Pixel(frame_x, 125), Si.ObjectColor);

    Start();
    MakeBox();
    Si.ObjectSelectColor = Si.ObjectColor;
    Handle("choose Num Points\nclick 350 120\nclick right\nchoose Done\n");
    EXPECT_EQ(session->Pixel(frame_x, 125), 0);  // the frame is gone
    EXPECT_EQ(session->Pixel(350, 100), Si.ObjectColor);
}

TEST_F(MiscMenu, NumPointsWithoutObjectsShowsTheMenuAgain) {
    EXPECT_EQ(Handle("choose Num Points\nchoose Done\n"), 5);
    EXPECT_TRUE(Showed("NO OBJECTS FOUND to show point count for"));
    EXPECT_EQ(ErrorSounds(), 1);
}

TEST_F(MiscMenu, PointCountWithoutActiveObjects) {
    const int slot = MakeBox();
    DeleteObject(Si.ObjectList[slot]);
    --Si.TotalActiveObjects;
    Run("", [] { miscPoints(&Si); });
    EXPECT_EQ(session->LastStatus(), "No Active Objects");
    EXPECT_EQ(session->LastStatusColor(), Si.ErrorColor);
    EXPECT_EQ(ErrorSounds(), 1);
}

}  // namespace
