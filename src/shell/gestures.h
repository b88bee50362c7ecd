// SPDX-License-Identifier: GPL-2.0-or-later
// Rubber-band gestures: the figure follows the pointer in XOR until a button is
// pressed. Buttons: 0 left, 1 right. On return the band is gone from the screen.
#pragma once

#include "base/datamodel.h"

// A box of fixed size dragged about; endPos receives its centre at the press.
void DragBox(int left, int top, int right, int bottom, VIEW_COORD_TYPE* endPos, int* button);
// The box grows or shrinks about its centre; uniform_flag keeps both sides alike.
int SizeBox(int* left, int* top, int* right, int* bottom, int uniform_flag);
int DragCircle(VIEW_COORD_TYPE* center, int radius);
int SizeCircle(VIEW_COORD_TYPE* center, int* radius);
