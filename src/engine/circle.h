// SPDX-License-Identifier: GPL-2.0-or-later
// Pixel circles for rubber bands: drawn in the current viewport and write mode, so
// a second identical call in XOR mode removes one.
#pragma once

void DrawCircle(int xc, int yc, int r, int color);
// The eight points symmetric to (x, y) about (xc, yc), in the current colour.
void cpoint(int x, int y, int xc, int yc);
