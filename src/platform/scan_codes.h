// SPDX-License-Identifier: GPL-2.0-or-later
// Scan codes of the PC keyboard's extended keys, as the keyboard queue delivers
// them after a 0. Every front end maps its host's keys onto these.
#pragma once

#include <cstdint>

enum : uint8_t {
    kScanF1 = 0x3B,  // F1..F10 follow in order
    kScanHome = 0x47,
    kScanUp = 0x48,
    kScanPgUp = 0x49,
    kScanLeft = 0x4B,
    kScanRight = 0x4D,
    kScanEnd = 0x4F,
    kScanDown = 0x50,
    kScanPgDn = 0x51,
    kScanInsert = 0x52,
    kScanDelete = 0x53,
    kScanF11 = 0x85,
    kScanF12 = 0x86,
};
