// SPDX-License-Identifier: GPL-2.0-or-later
// Rubber-band gestures: geometry of the bands and of the results, and a screen
// left as it was found.
#include "shell/gestures.h"

#include <functional>

#include "engine/drawing_fixture.h"
#include "platform/frontend.h"
#include "shell/drawing.h"

namespace {

// Passes every turn on to the session's front end, first letting a test look at
// the screen and the pointer whenever the gesture waits for the next action.
class Spy : public FrontEnd {
  public:
    // The Spy puts itself in place of the session's front end for as long as it lives and puts the
    // inner one back when destroyed, so it must be a local that ends before the session does.
    Spy(VirtualPC& pc, FrontEnd& inner) : pc_(pc), inner_(inner) { pc.front_end = this; }
    ~Spy() override { pc_.front_end = &inner_; }
    // The look hook runs only when the pump is idle and the idle poll count has reached
    // kWaitingPolls, that is, while the gesture waits for the next action. Every turn is then
    // passed on, so queued script actions still reach the gesture.
    void Pump(VirtualPC& pc, bool idle) override {
        if (idle && pc.idle_polls >= kWaitingPolls && look) look(pc);
        inner_.Pump(pc, idle);
    }
    void Delay(VirtualPC& pc, uint32_t ms) override { inner_.Delay(pc, ms); }
    uint64_t NowMs() override { return inner_.NowMs(); }
    void StartTone(VirtualPC& pc, unsigned hz) override { inner_.StartTone(pc, hz); }
    void StopTone(VirtualPC& pc) override { inner_.StopTone(pc); }
    void StatusReported(VirtualPC& pc, int c, const std::string& t) override {
        inner_.StatusReported(pc, c, t);
    }

    // May stay empty; Pump checks it before calling, so a Spy with no hook only forwards.
    std::function<void(VirtualPC&)> look;

  private:
    VirtualPC& pc_;
    FrontEnd& inner_;
};

// Menu colour 9 makes the centre marker (9) stand apart from the band's sides (15). The line under
// the bands is drawn before the snapshot, so a band that is not fully removed, or that damages the
// line, shows up as a changed pixel.
class Gestures : public DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        shell.Si.MenuColor = 9;
        shell.Si.ShowMousePos = 0;                  // only the bands may touch the screen
        Add(LINE_OBJECT, {{50, 150}, {400, 150}});  // something under the bands
        before_ = session_.pc().screen.pixels;
    }
    // Compares every screen pixel with the snapshot taken in SetUp, after the line was drawn.
    void ExpectScreenAsBefore() { EXPECT_EQ(session_.pc().screen.pixels, before_); }
    VIEW_COORD_TYPE Pointer() {
        return {static_cast<int16_t>(session_.pc().mouse.x),
                static_cast<int16_t>(session_.pc().mouse.y)};
    }

    std::vector<uint8_t> before_;
};

// The box 110..121 is 11 wide, so its centre is (110 + 121) / 2 = 115 in integer division, and the
// band is drawn 5 to each side, at 110 and 120. The y centre is (120 + 140) / 2 = 130.
TEST_F(Gestures, DragBoxOfOddWidthIsDrawnAboutItsIntegerCentre) {
    Spy spy(session_.pc(), session_.front_end());
    // Sampled at the first wait: the band about the starting centre (115, 130).
    int seen = 0;
    std::vector<int> row, marker;
    spy.look = [&](VirtualPC&) {
        // Only the first wait is sampled, before the queued move shifts the band.
        if (seen++ > 0) return;
        // x runs from 108 to 122, so index 2 is x = 110 and index 12 is x = 120, which are the two
        // 15s in sides.
        for (int x = 108; x <= 122; ++x) row.push_back(Pixel(x, 125));
        marker = {Pixel(115, 128), Pixel(113, 130), Pixel(117, 130), Pixel(115, 130)};
    };
    session_.Queue("move 300 200\nclick\n");
    VIEW_COORD_TYPE end{};
    int button = -1;
    DragBox(110, 120, 121, 140, &end, &button);
    // The sides of the band stand at 110 and 120: half width 5 about 115.
    const std::vector<int> sides = {0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 0, 0};
    EXPECT_EQ(row, sides);
    EXPECT_EQ(marker, (std::vector<int>{9, 9, 9, 0})) << "centre marker";
    EXPECT_EQ(end.x, 300);
    EXPECT_EQ(end.y, 200);
    EXPECT_EQ(button, 0);
    EXPECT_EQ(getcolor(), shell.Si.ObjectColor);
    ExpectScreenAsBefore();
}

// A press and release made before the call is reported as button 0, and the end point is the box's
// centre ((200 + 240) / 2, (200 + 260) / 2) = (220, 230).
TEST_F(Gestures, DragBoxReportsAPressMadeBeforeItBegan) {
    session_.PressButton(0);
    session_.ReleaseButton(0);
    VIEW_COORD_TYPE end{};
    int button = -1;
    DragBox(200, 200, 240, 260, &end, &button);
    EXPECT_EQ(button, 0);
    EXPECT_EQ(end.x, 220);
    EXPECT_EQ(end.y, 230);
    ExpectScreenAsBefore();

    session_.Queue("click right\n");
    DragBox(200, 200, 240, 260, &end, &button);
    EXPECT_EQ(button, 1);
}

// The box starts at 100..140 with its centre at 120, and the pointer starts on the corner (140,
// 140). A move to (150, 170) adds the whole motion, 10 and 30, to the width and height about the
// centre: 95..145 by 85..155. With uniform set, only the x motion is used on both axes. A move to
// (122, 122) shrinks the box by 18 to 109..131, and the right button still keeps the result.
TEST_F(Gestures, SizeBoxGrowsAboutTheCentreByTheFullMotion) {
    const struct {
        int uniform;
        const char* script;
        int left, top, right, bottom;
    } cases[] = {
        {1, "move 150 170\nclick\n", 95, 95, 145, 145},
        {0, "move 150 170\nclick\n", 95, 85, 145, 155},
        {0, "move 100 100\nclick\n", 100, 100, 140, 140},  // left of and above the centre
        {0, "move 121 121\nclick\n", 100, 100, 140, 140},  // closer than 2 to the centre
        {0, "move 122 122\nclick right\n", 109, 109, 131, 131},
        {1, "move 141 141\nmove 142 142\nclick\n", 99, 99, 141, 141},
    };
    for (const auto& c : cases) {
        int left = 100, top = 100, right = 140, bottom = 140;
        session_.Queue(c.script);
        const int button = SizeBox(&left, &top, &right, &bottom, c.uniform);
        EXPECT_EQ(left, c.left) << c.script;
        EXPECT_EQ(top, c.top) << c.script;
        EXPECT_EQ(right, c.right) << c.script;
        EXPECT_EQ(bottom, c.bottom) << c.script;
        // 0 for a left click and 1 for a right click, read from the script text.
        EXPECT_EQ(button, std::string(c.script).find("right") == std::string::npos ? 0 : 1);
        EXPECT_EQ(getcolor(), shell.Si.ObjectColor);
        ExpectScreenAsBefore();
    }
}

// One sample per wait: first the starting corner (140, 140), then the corner after the move, (145,
// 155).
TEST_F(Gestures, SizeBoxPutsThePointerBackOnTheCorner) {
    Spy spy(session_.pc(), session_.front_end());
    std::vector<std::pair<int, int>> pointer;
    spy.look = [&](VirtualPC& pc) { pointer.push_back({pc.mouse.x, pc.mouse.y}); };
    int left = 100, top = 100, right = 140, bottom = 140;
    session_.Queue("move 150 170\nclick\n");
    SizeBox(&left, &top, &right, &bottom, 0);
    const std::vector<std::pair<int, int>> expected = {{140, 140}, {145, 155}};
    EXPECT_EQ(pointer, expected);
}

TEST_F(Gestures, DragCircleFollowsThePointer) {
    VIEW_COORD_TYPE centre{200, 300};
    session_.Queue("move 250 320\nclick right\n");
    EXPECT_EQ(DragCircle(&centre, 30), 1);
    EXPECT_EQ(centre.x, 250);
    EXPECT_EQ(centre.y, 320);
    ExpectScreenAsBefore();
}

// The radius is centre.x subtracted from the pointer's x, taken only when the pointer is below the
// centre row and right of the centre; otherwise the radius stays at 20. For example, (250, 301)
// gives 250 - 200 = 50.
TEST_F(Gestures, SizeCircleTakesTheHorizontalDistanceOnceBelowTheCentreRow) {
    const struct {
        const char* script;
        int radius;
    } cases[] = {
        {"move 250 300\nclick\n", 20},  // still on the centre's row: not valid
        {"move 250 301\nclick\n", 50},
        {"move 201 340\nclick\n", 1},
        {"move 199 340\nclick\n", 20},  // left of the centre: not valid
    };
    for (const auto& c : cases) {
        VIEW_COORD_TYPE centre{200, 300};
        int radius = 20;
        session_.Queue(c.script);
        EXPECT_EQ(SizeCircle(&centre, &radius), 0);
        EXPECT_EQ(radius, c.radius) << c.script;
        EXPECT_EQ(centre.x, 200);
        ExpectScreenAsBefore();
    }
}

// The pointer is placed on the rim at (centre.x + radius, centre.y) = (220, 300) before the first
// wait.
TEST_F(Gestures, SizeCircleStartsWithThePointerOnTheRim) {
    Spy spy(session_.pc(), session_.front_end());
    VIEW_COORD_TYPE pointer{};
    spy.look = [&](VirtualPC& pc) {
        pointer = {static_cast<int16_t>(pc.mouse.x), static_cast<int16_t>(pc.mouse.y)};
    };
    VIEW_COORD_TYPE centre{200, 300};
    int radius = 20;
    session_.Queue("click right\n");
    EXPECT_EQ(SizeCircle(&centre, &radius), 1);
    EXPECT_EQ(pointer.x, 220);
    EXPECT_EQ(pointer.y, 300);
}

}  // namespace
