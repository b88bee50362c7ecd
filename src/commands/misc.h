// SPDX-License-Identifier: GPL-2.0-or-later
// The Misc menu: the information box, the pointer-coordinates display, the menu
// style and the point count of picked objects.
#pragma once

#include "base/datamodel.h"

int MiscHandler(SYSINFO_TYPE* si);  // the menu loop; returns the last menu result
void miscPoints(SYSINFO_TYPE* si);
