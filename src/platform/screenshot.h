// PNG pictures of what the virtual PC shows, for scripted runs and tests.
#pragma once

#include <string>

#include "platform/pc.h"

// Writes the graphics screen at its own resolution with the mode's palette, or,
// outside graphics, the 80 x 25 text screen with the 8x16 font (640 x 400).
// The driver's pointer arrow is never included. False, with a reason, on failure.
bool PcSaveScreenshot(const VirtualPC& pc, const std::string& path, std::string* error);
