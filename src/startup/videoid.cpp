// SPDX-License-Identifier: GPL-2.0-or-later
#include "startup/videoid.h"

#include "platform/dos.h"

// The BIOS and port probes of a PC have no meaning on the virtual PC: it
// reports its display subsystems itself, already in the same codes and order.
unsigned long VideoID() {
    return PlatformVideoId();
}

void VideoIdRecords(unsigned long id, VID_TYPE records[2]) {
    records[0] = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>((id >> 8) & 0xFF)};
    records[1] = {static_cast<uint8_t>((id >> 16) & 0xFF), static_cast<uint8_t>((id >> 24) & 0xFF)};
}
