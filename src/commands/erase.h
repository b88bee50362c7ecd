// SPDX-License-Identifier: GPL-2.0-or-later
// The Erase menu: erase every object (reversibly, or releasing them for good)
// or erase objects one by one.
#pragma once

#include "base/datamodel.h"

int EraseHandler(SYSINFO_TYPE* si);  // the menu loop; returns the last menu result
void eraseAll(SYSINFO_TYPE* si);
void eraseAllCleanup(SYSINFO_TYPE* si);
void eraseObjects(SYSINFO_TYPE* si);
