// SPDX-License-Identifier: GPL-2.0-or-later
// Shared inside the virtual PC core only (not for the program, not for front ends).
#pragma once

#include <cstddef>

#include "platform/pc.h"

// Marks screen rows top..bottom (clamped to the screen) changed.
void PcMarkRows(VirtualPC& pc, int top, int bottom);
// Keeps a drawn text (screen position of its top-left corner) for PcFindText.
void PcRecordText(VirtualPC& pc, const char* text, size_t length, int left, int top, int color);
// Forgets every kept text: the screen was wiped or the mode changed.
void PcForgetTexts(VirtualPC& pc);
// Puts the pointer at (x, y), clamped to the screen: the program's own doing
// (the driver's reset, a placed pointer, a new mode), not input, so no journal
// writes it down.
void PcPlacePointer(VirtualPC& pc, int x, int y);
