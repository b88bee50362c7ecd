// SPDX-License-Identifier: GPL-2.0-or-later
// The one allocation seam for the program's heap blocks (objects, point arrays,
// the object list, point buffers, saved screen images). Tests and
// `korvel-replay --heap-limit` make it fail on purpose; the program must then
// report and carry on.
#pragma once

#include <cstddef>
#include <cstdint>

void* farmalloc(unsigned long nbytes);                // null when the block cannot be had
void* farrealloc(void* block, unsigned long nbytes);  // null and block kept on failure
void farfree(void* block);                            // null is ignored

struct HeapStats {
    size_t live_blocks;
    size_t live_bytes;
    uint64_t allocations;  // successful and failed requests, in order
    uint64_t failures;
};

HeapStats HeapGetStats();
// Requests beyond this many bytes in use fail (0 = no limit).
void HeapSetLimit(size_t bytes);
// Request number n (1-based, counted from now) fails; 0 switches it off.
void HeapFailNth(uint64_t n);
// Releases every block still allocated (for runs stopped from outside).
void HeapReleaseAll();
