// SPDX-License-Identifier: GPL-2.0-or-later
#include "base/draw_helpers.h"

#include "platform/bgi.h"

void Lsetwritemode(int mode) {
    setwritemode(mode);
}

// Gives a for zero and positive values and -a otherwise, e.g. -7 gives 7.
int iabs(int a) {
    return a >= 0 ? a : -a;
}
