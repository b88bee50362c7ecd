// Start-up: the text-mode title page, the choice of graphics mode, and two
// small helpers the drawing code shares.
#pragma once

#include "shell/datamodel.h"

// description is a null-terminated array of text lines.
void PresentTitle(const char* problemName, const char* const* description);
STATUS_TYPE SelectGraphicsMode(GRAPH_DESCR_TYPE* gdesPtr, const char* prompt);
// 1 when the graphics platform started the mode, else 0.
int testGraphics(int* driver, int* mode);
// 0 copy, 1 XOR.
void Lsetwritemode(int mode);
int iabs(int a);
