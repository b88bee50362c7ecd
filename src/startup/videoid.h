// SPDX-License-Identifier: GPL-2.0-or-later
// Identification of the display hardware: up to two video subsystems with
// their displays, the active one first.
#pragma once

#include <cstdint>

struct VID_TYPE {
    uint8_t VideoSubsystem;  // 0 none, 1 MDA, 2 CGA, 3 EGA, 4 MCGA, 5 VGA, 80h-82h
    uint8_t Display;         // 0 none, 1 mono, 2 CGA colour, 3 EGA colour, 4/5 analog
};

enum : uint8_t {
    VID_NONE = 0,
    VID_MDA = 1,
    VID_CGA = 2,
    VID_EGA = 3,
    VID_MCGA = 4,
    VID_VGA = 5,
};

// Byte 0 active subsystem, byte 1 its display, bytes 2 and 3 the other pair.
unsigned long VideoID();
// Splits a VideoID result into its two records.
void VideoIdRecords(unsigned long id, VID_TYPE records[2]);
