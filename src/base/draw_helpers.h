// SPDX-License-Identifier: GPL-2.0-or-later
// Two small helpers the drawing code of every module shares.
#pragma once

// 0 copy, 1 XOR; applies to lines only.
void Lsetwritemode(int mode);
int iabs(int a);
