// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up: the text-mode title page and the choice of graphics mode.
#pragma once

#include "base/datamodel.h"

// description is a null-terminated array of text lines.
void PresentTitle(const char* problemName, const char* const* description);
STATUS_TYPE SelectGraphicsMode(GRAPH_DESCR_TYPE* gdesPtr, const char* prompt);
// Fills gdesPtr from the graphics mode that is running (started as driver, mode).
void DescribeGraphicsMode(GRAPH_DESCR_TYPE* gdesPtr, int driver, int mode);
// True when the graphics platform started the mode.
bool testGraphics(int* driver, int* mode);
