// SPDX-License-Identifier: GPL-2.0-or-later
// A seeded stand-in for a person using the program: at every wait it looks at
// the screen and the drawing and acts -- whole commands from the menus with
// clicks in the work area (often on objects), typed file names and angles,
// saves and loads, and now and then something random: a click anywhere, a
// row of whatever menu is open, a key. The same seed gives the same session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "reliability/program_run.h"

struct RandomSessionSetup {
    uint64_t seed = 1;
    size_t actions = 1000;  // lines after the title page and the greeting
    std::string video = "vga";
    size_t heap_limit = 0;  // 0: none
};

// What a seed runs on: mostly VGA, some EGA and CGA; some sessions with a heap
// limit, so memory runs out along the way.
RandomSessionSetup SetupForSeed(uint64_t seed, size_t actions);

// The person for one session. Never chooses "Exit NOW": the run's wind-down
// ends the program once the actions are used up.
NextAction RandomPerson(const RandomSessionSetup& setup);
