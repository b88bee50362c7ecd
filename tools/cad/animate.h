// SPDX-License-Identifier: GPL-2.0-or-later
// What Objects, Animate shows of a drawing, as a looping animated GIF: the
// program's own Animate run on the loaded drawing, every object with a
// previous version flipping between it and its current one, a frame at the
// end of each of the program's phases, shown for the program's pause.
#pragma once

#include <string>

#include "program_session.h"

struct AnimateOptions {
    CadMode mode = CadMode::kVga;
    bool hidden = false;  // hidden lines removed from every frame
    int cycles = 1;       // how many times back and forth before the GIF loops
};

struct AnimateOutcome {
    bool animated = false;  // the program animated the drawing
    std::string refusal;    // when it did not, the status-line message it gave
    int frames = 0;
};

// The drawing (a file's bytes, which the program loads whole in the mode)
// animated; false with the reason when the GIF could not be made.
bool AnimateDrawing(const std::string& bytes, const AnimateOptions& options, std::string* gif,
                    AnimateOutcome* outcome, std::string* error);
