// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/circle.h"

#include "platform/bgi.h"

void DrawCircle(int xc, int yc, int r, int color) {
    setcolor(color);
    int x = 0;
    int y = r;
    int d = 3 - 2 * r;
    while (x <= y) {
        cpoint(x, y, xc, yc);
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    }
}

void cpoint(int x, int y, int xc, int yc) {
    // Single pixels go through line so that they follow the write mode: in XOR a
    // second identical circle removes the first. Points that coincide (x = 0 or
    // x = y) are drawn more than once on purpose.
    const int px[8] = {xc + x, xc + y, xc + y, xc + x, xc - x, xc - y, xc - y, xc - x};
    const int py[8] = {yc + y, yc + x, yc - x, yc - y, yc - y, yc - x, yc + x, yc + y};
    for (int i = 0; i < 8; ++i) line(px[i], py[i], px[i], py[i]);
}
