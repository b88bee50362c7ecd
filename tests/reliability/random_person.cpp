// SPDX-License-Identifier: GPL-2.0-or-later
#include "reliability/random_person.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/datamodel.h"
#include "platform/headless/headless.h"
#include "shell/drawing.h"
#include "ui/menu.h"

namespace {

// std::mt19937_64 is the same generator everywhere, so a seed names one session.
class Dice {
  public:
    // Every random choice a Person makes comes from this engine, so the seed fixes the whole
    // course of a session.
    explicit Dice(uint64_t seed) : engine_(seed) {}

    // Below(0) gives 0 instead of dividing by zero. Any other n gives a value in 0..n-1.
    uint64_t Below(uint64_t n) { return n == 0 ? 0 : engine_() % n; }
    // Both ends are included. Example: Between(10, 2000) gives one of 1991 values.
    int Between(int low, int high) { return low + static_cast<int>(Below(high - low + 1)); }
    // Example: Chance(70) is true for the 70 draws 0..69 out of 100.
    bool Chance(int percent) { return Below(100) < static_cast<uint64_t>(percent); }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[Below(items.size())];
    }

  private:
    std::mt19937_64 engine_;
};

struct Point {
    int x, y;
};

std::string At(Point p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// Rows are written in UTF-8 with their borders, as the pick lists draw them. Choose converts them
// to CP437 before looking for them on the screen.
const std::vector<std::string> kCircleRows = {
    "│120 │3 triangle │", "│ 72 │5 pentagon │", "│ 60 │6 hexagon  │", "│ 45 │8 octagon  │",
    "│ 20 │18         │", "│ 10 │36         │", "│  5 │72         │"};
const std::vector<std::string> kSpinRows = {"│10  │ 36 │", "│18  │ 20 │", "│20  │ 18 │",
                                            "│24  │ 15 │", "│30  │ 12 │", "│36  │ 10 │",
                                            "│72  │ 5  │", "│90  │ 4  │"};
const std::vector<std::string> kThinning = {"No  thinning", "1 in 5  points", "1 in 10 points",
                                            "1 in 20 points"};
// File names as people type them, and some they should not.
const std::vector<std::string> kNames = {
    "A",   "B", "DRAW", "pic2", "TOUR.CAD", "x.y", "LONG_NAME_OF_20_CH",
    "a b", ".", "..",   "1",    "SPIN",     "draw"};
// Mixes ordinary angles with malformed text and very large magnitudes.
const std::vector<std::string> kAngles = {"90",   "-45",   "30",  "0",    "360",   "720",
                                          "1e38", "-1e38", "abc", "12.5", "0.001", "-90",
                                          "180",  "45",    "3.",  "--5",  "1e",    "99999"};
const std::vector<std::string> kKeys = {"Esc",  "Enter", "Backspace", "Up",    "Down",
                                        "Left", "Right", "Plus",      "Minus", "Ins",
                                        "Del",  "a",     "9"};

// Status-line prefixes that Answer matches to see that a typed answer is awaited.
const char* const kFilenamePrompt = "New filename: ";
const char* const kAnglePrompt = "Angle of rotation: ";

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Converts a drawn text byte by byte into the UTF-8 that Choose and script lines take.
std::string Utf8Of(const std::string& cp437) {
    std::string utf8;
    for (char c : cp437) utf8 += Cp437ToUtf8(static_cast<uint8_t>(c));
    return utf8;
}

// Strips spaces and 0xFF bytes from both ends, so a text made only of those becomes empty.
// Example: "  Load " gives "Load".
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \xFF");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \xFF") - first + 1);
}

// One step of a command under way: the line for now, an empty line when the
// step has nothing to do, or nothing when the screen is not what the step
// expects (the command is then given up).
using Step = std::function<std::optional<std::string>(const VirtualPC&)>;

// Next first hands out the start lines, then one line per call until setup.actions more lines are
// given. Each line comes, in this order of priority, from: a line pending after typing, an answer
// to a prompt, backing out of the Exit question, the next step of the planned command, a new plan,
// or a whim. The Plan methods build plan_ as a queue of Steps. Each step runs for one line and
// looks at the screen only when it runs.
class Person {
  public:
    explicit Person(const RandomSessionSetup& setup)
        : setup_(setup), dice_(setup.seed), start_(StartLines(setup.video)) {}

    std::optional<std::string> Next(const VirtualPC& pc);

  private:
    std::optional<std::string> Act(const VirtualPC& pc);
    std::optional<std::string> Answer(const VirtualPC& pc);
    std::optional<std::string> Whim(const VirtualPC& pc);
    void Plan(const VirtualPC& pc);
    void PlanCreate();
    void PlanObjects();
    void PlanErase();
    void PlanFile();
    void PlanMisc();

    // Steps.
    Step Choose(const std::string& text) {
        // The text is looked for when the step runs, not when it is planned. If the text is
        // missing, the whole plan is given up.
        return [text](const VirtualPC& pc) -> std::optional<std::string> {
            if (!CanChoose(pc, text)) return std::nullopt;
            return "choose " + text;
        };
    }
    Step ChooseOneOf(const std::vector<std::string>& texts) { return Choose(dice_.Pick(texts)); }
    Step Fixed(const std::string& line) {
        return [line](const VirtualPC&) { return std::optional<std::string>(line); };
    }
    Step ClickSomewhere() {
        // These lambdas capture this and pick their point when they run, unlike Fixed lines, whose
        // points are chosen at plan time. The Person lives behind RandomPerson's shared pointer,
        // so this stays valid.
        return
            [this](const VirtualPC&) { return std::optional<std::string>("click " + At(Spot())); };
    }
    Step ClickObject() {
        return [this](const VirtualPC&) {
            // The object is picked when the step runs, among the objects not erased at that
            // moment.
            return std::optional<std::string>("click " + At(ObjectSpot()));
        };
    }
    Step MoveSomewhere() {
        return
            [this](const VirtualPC&) { return std::optional<std::string>("move " + At(Spot())); };
    }
    Step Row() {
        return [this](const VirtualPC& pc) { return RecentRow(pc); };
    }
    // Opens the menu (entry of the menu bar) unless it is open already, as its
    // row probe shows; by place when a stray pixel spoils the entry's text.
    void Open(const std::string& menu, int entry, const std::string& probe) {
        plan_.push_back(
            [this, menu, entry, probe](const VirtualPC& pc) -> std::optional<std::string> {
                // The empty line tells Act to go straight to the next step without handing out a
                // line.
                if (CanChoose(pc, probe)) return std::string();  // open already: next step
                if (CanChoose(pc, menu)) return "choose " + menu;
                // Gives nothing before the bar is drawn, which gives up the plan.
                return ClickOnBarEntry(entry);
            });
    }
    void MaybeDone(int percent) {
        // Leaves the menu only some of the time. Otherwise the next plan finds its own menu
        // already open, or opens another.
        if (dice_.Chance(percent)) plan_.push_back(Choose("Done"));
    }

    Point Spot();
    Point ObjectSpot();
    Point Near(Point p, int reach);
    std::optional<std::string> RecentRow(const VirtualPC& pc);

    RandomSessionSetup setup_;
    Dice dice_;
    std::vector<std::string> start_;
    // Counts every line handed out, including start lines, pending Enters and typed answers.
    size_t given_ = 0;
    std::deque<Step> plan_;
    std::deque<std::string> pending_;  // lines that must follow at once (Enter after typing)
    std::string answered_;             // the prompt last answered, while it stands
    uint64_t drawn_before_last_ = 0;   // first text serial drawn after the last action
    Point last_{320, 240};
};

std::optional<std::string> Person::Next(const VirtualPC& pc) {
    if (given_ < start_.size()) return start_[given_++];
    // Example: 4 start lines and 200 actions end the session after 204 lines.
    if (given_ >= start_.size() + setup_.actions) return std::nullopt;
    std::optional<std::string> line = Act(pc);
    // If Act yields nothing, a move to a random spot is given, so each call up to the count still
    // hands out a line.
    if (!line) line = "move " + At(Spot());
    ++given_;
    // RecentRow compares text serials with this value to tell texts drawn since this line from
    // older ones.
    drawn_before_last_ = pc.next_text_serial;
    return line;
}

std::optional<std::string> Person::Act(const VirtualPC& pc) {
    // Queued lines go first, so "key Enter" follows "type ..." with nothing in between.
    if (!pending_.empty()) {
        std::string line = pending_.front();
        pending_.pop_front();
        return line;
    }
    if (std::optional<std::string> answer = Answer(pc)) return answer;
    // The Exit question is never answered "Exit NOW" before the session is over.
    if (CanChoose(pc, "Exit NOW")) {
        plan_.clear();
        // Any plan is dropped. The question is cancelled with its button if that is shown,
        // otherwise with a right click.
        return CanChoose(pc, "Cancel") ? "choose Cancel" : "click right";
    }
    while (!plan_.empty()) {
        Step step = plan_.front();
        plan_.pop_front();
        std::optional<std::string> line = step(pc);
        // An empty line comes from an Open step that found its menu open; the loop goes to the
        // next step in the same call.
        if (line && line->empty()) continue;
        if (line) return line;
        // The screen is not what the command expects: give it up, and most
        // times close what is open, as a person who lost the thread would.
        plan_.clear();
        // Otherwise (30%) the emptied plan ends the loop, and a new plan or a whim follows.
        if (dice_.Chance(70)) return "click right " + At(Spot());
    }
    // 60% of the time a new plan is started and its first step taken at once. The recursion ends
    // when a step gives a line or the dice fall to Whim.
    if (dice_.Chance(60)) {
        Plan(pc);
        return Act(pc);
    }
    return Whim(pc);
}

// The status line's latest message, as the headless front end heard it.
const std::string& StatusText(const VirtualPC& pc) {
    // A static empty string lets a reference be returned when the front end is not the headless
    // one.
    static const std::string none;
    const auto* front_end = dynamic_cast<const HeadlessFrontEnd*>(pc.front_end);
    return front_end != nullptr ? front_end->LastStatus() : none;
}

// A question typed on the status line gets an answer, then Enter.
std::optional<std::string> Person::Answer(const VirtualPC& pc) {
    const std::string& status = StatusText(pc);
    const bool filename = StartsWith(status, kFilenamePrompt);
    const bool angle = StartsWith(status, kAnglePrompt);
    if (!filename && !angle) {
        answered_.clear();
        return std::nullopt;
    }
    // A prompt still standing is not answered twice. answered_ is cleared as soon as the status
    // shows something else, so the same prompt showing again later gets a fresh answer.
    if (answered_ == status) return std::nullopt;
    answered_ = status;
    const std::string text = dice_.Pick(filename ? kNames : kAngles);
    // One answer in ten is a bare Enter with nothing typed.
    if (dice_.Chance(10) || text.empty()) return "key Enter";
    pending_.push_back("key Enter");
    return "type " + text;
}

std::optional<std::string> Person::Whim(const VirtualPC& pc) {
    // Example: roll 25 tries a recent row and, finding none, falls through to a click. Rolls
    // 30..59 give a click, on an object half the time; 60..71 a right click; 72..84 a move; 85..96
    // a key; 97..99 a wait of 10 to 2000.
    const int roll = static_cast<int>(dice_.Below(100));
    if (roll < 30) {
        if (std::optional<std::string> row = RecentRow(pc)) return row;
    }
    if (roll < 60) return "click " + At(dice_.Chance(50) ? ObjectSpot() : Spot());
    if (roll < 72) return "click right " + At(Spot());
    if (roll < 85) return "move " + At(Spot());
    if (roll < 97) return "key " + dice_.Pick(kKeys);
    return "wait " + std::to_string(dice_.Between(10, 2000));
}

void Person::Plan(const VirtualPC&) {
    const int roll = static_cast<int>(dice_.Below(100));
    // With fewer than two active objects, a create is always planned, so object commands have
    // something to work on. Otherwise rolls 0..31 create, 32..63 objects, 64..72 erase, 73..86
    // file, 87..96 misc, and 97..99 open the Exit question and back out.
    if (shell.Si.TotalActiveObjects < 2 || roll < 32) return PlanCreate();
    if (roll < 64) return PlanObjects();
    if (roll < 73) return PlanErase();
    if (roll < 87) return PlanFile();
    if (roll < 97) return PlanMisc();
    Open("Exit", 5, "Exit NOW");
    // 70% of the time Cancel, otherwise a right click at a random spot.
    plan_.push_back(dice_.Chance(70) ? Choose("Cancel") : Fixed("click right " + At(Spot())));
}

void Person::PlanCreate() {
    Open("Create", 0, "Rectangle");
    // Nine cases: Line (0, 1) and Box or Rectangle (4, 5) are each twice as likely as the others,
    // and 8 is Help.
    switch (dice_.Below(9)) {
        case 0:
        case 1: {
            plan_.push_back(Choose("Line"));
            // One to three segments of two clicks each, then a right click ends the command.
            for (int i = dice_.Between(1, 3); i > 0; --i) {
                plan_.push_back(ClickSomewhere());
                plan_.push_back(ClickSomewhere());
            }
            plan_.push_back(Fixed("click right"));
            break;
        }
        case 2: {
            plan_.push_back(Choose("Polygon"));
            plan_.push_back(ChooseOneOf({"Closed", "Open"}));
            for (int i = dice_.Between(1, 8); i > 0; --i) plan_.push_back(ClickSomewhere());
            plan_.push_back(Fixed("click right"));
            break;
        }
        case 3: {
            plan_.push_back(Choose("Circle"));
            plan_.push_back(ChooseOneOf(kCircleRows));
            // The centre is fixed now so that the radius move lands within 120 pixels of it each
            // way, clamped to the work area.
            const Point centre = Spot();
            plan_.push_back(Fixed("click " + At(centre)));
            plan_.push_back(Fixed("move " + At(Near(centre, 120))));
            plan_.push_back(Fixed("click"));
            plan_.push_back(ClickSomewhere());
            plan_.push_back(Fixed("click right"));
            break;
        }
        case 4:
        case 5: {
            plan_.push_back(Choose(dice_.Chance(50) ? "Box" : "Rectangle"));
            const Point centre = Spot();
            plan_.push_back(Fixed("click " + At(centre)));
            plan_.push_back(Fixed("move " + At(Near(centre, 150))));
            plan_.push_back(Fixed("click"));
            plan_.push_back(MoveSomewhere());
            plan_.push_back(Fixed("click"));
            plan_.push_back(Fixed("click right"));
            break;
        }
        case 6: {
            plan_.push_back(Choose("Paint"));
            plan_.push_back(ChooseOneOf(kThinning));
            Point brush = Spot();
            plan_.push_back(Fixed("click " + At(brush)));
            // A brush walk of 1 to 30 moves, each within 12 pixels of the last.
            for (int i = dice_.Between(1, 30); i > 0; --i) {
                brush = Near(brush, 12);
                plan_.push_back(Fixed("move " + At(brush)));
            }
            plan_.push_back(Fixed("click"));
            plan_.push_back(Fixed("click right"));
            break;
        }
        case 7: {
            plan_.push_back(Choose("Points"));
            plan_.push_back(ChooseOneOf({"Separate Objects", "Object Group"}));
            for (int i = dice_.Between(1, 6); i > 0; --i) plan_.push_back(ClickSomewhere());
            plan_.push_back(Fixed("click right"));
            break;
        }
        default:
            plan_.push_back(Choose("Help"));
            plan_.push_back(Choose("[OK]"));
            break;
    }
    MaybeDone(40);
}

void Person::PlanObjects() {
    Open("Objects", 2, "Redraw");
    // Twelve cases, with 3-D taking two of them.
    switch (dice_.Below(12)) {
        case 0:
            plan_.push_back(Choose("Rotate"));
            plan_.push_back(ClickObject());
            plan_.push_back(ChooseOneOf({"X Axis", "Y Axis", "Z Axis"}));
            plan_.push_back(ClickSomewhere());  // the centre; the angle is typed when asked
            break;
        case 1:
            plan_.push_back(Choose("Move"));
            plan_.push_back(ClickObject());
            plan_.push_back(MoveSomewhere());
            plan_.push_back(Fixed("click"));
            plan_.push_back(Fixed("click right"));
            break;
        case 2:
            plan_.push_back(Choose("Scale"));
            plan_.push_back(ChooseOneOf({"Uniform", "Differential"}));
            plan_.push_back(ClickObject());
            plan_.push_back(MoveSomewhere());
            plan_.push_back(Fixed("click"));
            plan_.push_back(Fixed("click right"));
            break;
        case 3:
        case 4:
            plan_.push_back(Choose("3-D"));
            plan_.push_back(ClickObject());
            plan_.push_back(ClickSomewhere());
            plan_.push_back(ClickSomewhere());
            plan_.push_back(ChooseOneOf(kSpinRows));
            break;
        case 5:
            plan_.push_back(Choose("Copy"));
            plan_.push_back(ClickObject());
            plan_.push_back(ClickSomewhere());
            plan_.push_back(Fixed("click right"));
            break;
        case 6:
            plan_.push_back(Choose("Animate"));
            plan_.push_back(Fixed("wait " + std::to_string(dice_.Between(20, 400))));
            plan_.push_back(ClickSomewhere());
            break;
        case 7:
            plan_.push_back(Choose("Undo"));
            for (int i = dice_.Between(1, 2); i > 0; --i) plan_.push_back(ClickObject());
            plan_.push_back(Fixed("click right"));
            break;
        case 8:
            plan_.push_back(Choose("Unerase"));
            for (int i = dice_.Between(1, 4); i > 0; --i)
                plan_.push_back(Fixed(dice_.Chance(60) ? "click" : "click right"));
            break;
        case 9:
            plan_.push_back(Choose("Cleanup"));
            plan_.push_back(ChooseOneOf({"UNDO", "ERASE", "UNDO & ERASE", "CANCEL"}));
            break;
        case 10:
            plan_.push_back(Choose("Redraw"));
            break;
        default:
            plan_.push_back(Choose("Help"));
            plan_.push_back(Choose("[OK]"));
            break;
    }
    MaybeDone(40);
}

void Person::PlanErase() {
    Open("Erase", 1, "Erase ALL & Cleanup");
    switch (dice_.Below(5)) {
        case 0:
            plan_.push_back(Choose("Erase ALL"));
            plan_.push_back(Choose(dice_.Chance(30) ? "[ YES! ]" : "[CANCEL]"));
            break;
        case 1:
            plan_.push_back(Choose("Erase ALL & Cleanup"));
            plan_.push_back(Choose(dice_.Chance(25) ? "[  YES!  ]" : "[ CANCEL ]"));
            break;
        case 2:
        case 3:
            plan_.push_back(Choose("Erase Objects"));
            for (int i = dice_.Between(1, 3); i > 0; --i) {
                plan_.push_back(ClickObject());
                plan_.push_back(Fixed(dice_.Chance(70) ? "click" : "click right"));
            }
            plan_.push_back(Fixed("click right"));
            return;  // Erase Objects leaves the menu
        default:
            plan_.push_back(Choose("Help"));
            plan_.push_back(Choose("[ OK ]"));
            break;
    }
    MaybeDone(50);
}

void Person::PlanFile() {
    Open("File", 3, "Load");
    switch (dice_.Below(5)) {
        case 0:
        case 1:
            plan_.push_back(Choose("Save"));
            // Row takes a text drawn since the last line when there is one, such as a picker's
            // entry.
            plan_.push_back(Row());
            break;
        case 2:
        case 3:
            plan_.push_back(Choose("Load"));
            plan_.push_back(Row());
            plan_.push_back(Row());
            break;
        default:
            plan_.push_back(Choose("Help"));
            plan_.push_back(Choose("[ OK ]"));
            break;
    }
    MaybeDone(60);
}

void Person::PlanMisc() {
    Open("Misc", 4, "Num Points");
    switch (dice_.Below(5)) {
        case 0:
            plan_.push_back(Choose("Information"));
            plan_.push_back(Row());
            break;
        case 1:
            plan_.push_back(Choose("Mouse Coords"));
            plan_.push_back(ChooseOneOf({"Show Mouse Coords", "Don't Show Coords"}));
            break;
        case 2:
            plan_.push_back(Choose("Menu Speed"));
            plan_.push_back(ChooseOneOf({"Normal, Pretty Menus", "Fast, Ugly Menus"}));
            break;
        case 3:
            plan_.push_back(Choose("Num Points"));
            plan_.push_back(ClickObject());
            plan_.push_back(Fixed(dice_.Chance(50) ? "click" : "click right"));
            plan_.push_back(Fixed("click right"));
            break;
        default:
            plan_.push_back(Choose("Help"));
            plan_.push_back(Choose("[OK]"));
            break;
    }
    MaybeDone(60);
}

// Somewhere in the work area, now and then just outside it.
Point Person::Spot() {
    const int left = toolkit.WorkAreaTop.x, top = toolkit.WorkAreaTop.y;
    // Right and bottom are kept past left and top so the ranges are never empty, even while the
    // work area is still all zero.
    const int right = std::max<int>(toolkit.WorkAreaBot.x, left + 1);
    const int bottom = std::max<int>(toolkit.WorkAreaBot.y, top + 1);
    // 3% of spots range from 0 to 4 pixels past the right edge and 20 below the bottom, so they
    // can fall outside the work area. These spots do not update last_.
    if (dice_.Chance(3)) return {dice_.Between(0, right + 4), dice_.Between(0, bottom + 20)};
    last_ = {dice_.Between(left, right), dice_.Between(top, bottom)};
    return last_;
}

// The middle of the box of an object not erased, as a person aiming at it.
Point Person::ObjectSpot() {
    std::vector<const OBJECT_TYPE*> shown;
    // Walks the slots up to TotalObjects while the list exists, skipping empty slots and erased
    // objects.
    for (int slot = 0; shell.Si.ObjectList != nullptr && slot < shell.Si.TotalObjects; ++slot) {
        const OBJECT_TYPE* ob = shell.Si.ObjectList[slot];
        if (ob != nullptr && ob->Operation != OP_ERASED) shown.push_back(ob);
    }
    // With no object shown, the aim falls back to any spot.
    if (shown.empty()) return Spot();
    const OBJECT_TYPE* ob = dice_.Pick(shown);
    // Example: a box from (100,50) to (140,90) gives (120,70), which is then clamped into the work
    // area.
    const int x = (ob->sMin.x + ob->sMax.x) / 2, y = (ob->sMin.y + ob->sMax.y) / 2;
    return {std::clamp<int>(x, toolkit.WorkAreaTop.x,
                            std::max<int>(toolkit.WorkAreaBot.x, toolkit.WorkAreaTop.x)),
            std::clamp<int>(y, toolkit.WorkAreaTop.y,
                            std::max<int>(toolkit.WorkAreaBot.y, toolkit.WorkAreaTop.y))};
}

Point Person::Near(Point p, int reach) {
    const int right = std::max<int>(toolkit.WorkAreaBot.x, toolkit.WorkAreaTop.x);
    const int bottom = std::max<int>(toolkit.WorkAreaBot.y, toolkit.WorkAreaTop.y);
    // Example: (300,200) with offsets -5 and +9 gives (295,209), unless an edge of the work area
    // clamps it.
    return {std::clamp(p.x + dice_.Between(-reach, reach), static_cast<int>(toolkit.WorkAreaTop.x),
                       right),
            std::clamp(p.y + dice_.Between(-reach, reach), static_cast<int>(toolkit.WorkAreaTop.y),
                       bottom)};
}

// A row of what the last action opened (a pop-up, a picker, a question), or
// failing that any text on the screen; never "Exit NOW".
std::optional<std::string> Person::RecentRow(const VirtualPC& pc) {
    std::vector<std::string> recent, any;
    for (const DrawnText& drawn : pc.texts) {
        const std::string text = Trimmed(drawn.text);
        // "Exit NOW" is left out so that no row pick ends the program before the session is over.
        if (text.empty() || text == "Exit NOW") continue;
        const std::string utf8 = Utf8Of(text);
        // Only texts that CanChoose accepts now are kept, so each returned line names a text on
        // the screen.
        if (!CanChoose(pc, utf8)) continue;
        (drawn.serial >= drawn_before_last_ ? recent : any).push_back(utf8);
    }
    if (!recent.empty()) return "choose " + dice_.Pick(recent);
    if (!any.empty()) return "choose " + dice_.Pick(any);
    return std::nullopt;
}

}  // namespace

RandomSessionSetup SetupForSeed(uint64_t seed, size_t actions) {
    // The setup's own Dice start from a value derived from seed, not from seed itself. The setup's
    // draws therefore start from a different engine state than the Person's Dice, which is seeded
    // with seed.
    Dice dice(seed * 0x9E3779B97F4A7C15ull + 1);
    RandomSessionSetup setup;
    setup.seed = seed;
    setup.actions = actions;
    const int display = static_cast<int>(dice.Below(10));
    // Example: draws 0..5 give vga, 6..7 ega and 8..9 cga. mcga is never chosen.
    setup.video = display < 6 ? "vga" : display < 8 ? "ega" : "cga";
    // One session in four gets a heap limit between 3000 and 60000.
    if (dice.Chance(25)) setup.heap_limit = static_cast<size_t>(dice.Between(3000, 60000));
    return setup;
}

NextAction RandomPerson(const RandomSessionSetup& setup) {
    auto person = std::make_shared<Person>(setup);
    // The Person lives behind a shared pointer, so every copy of the returned function shares its
    // dice, plan and line count.
    return [person](const VirtualPC& pc) { return person->Next(pc); };
}
