// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/heap.h"

#include <cstdlib>
#include <unordered_map>

namespace {

struct Heap {
    std::unordered_map<void*, size_t> blocks;
    size_t live_bytes = 0;
    size_t limit = 0;
    uint64_t requests = 0;
    uint64_t failures = 0;
    uint64_t fail_at = 0;  // absolute request number that fails, 0 = none
};

Heap& TheHeap() {
    static Heap heap;
    return heap;
}

// Decides whether one more request of `extra` bytes (beyond what is in use) may succeed.
bool Grant(Heap& heap, size_t extra) {
    // Every request is counted, whether refused or not, so the number HeapFailNth aims at counts
    // failed calls too. Example: with a limit of 100 and 80 bytes live, a request for 30 more is
    // refused, since 110 exceeds 100.
    ++heap.requests;
    bool refused = (heap.fail_at != 0 && heap.requests == heap.fail_at) ||
                   (heap.limit != 0 && heap.live_bytes + extra > heap.limit);
    if (refused) ++heap.failures;
    return !refused;
}

}  // namespace

void* farmalloc(unsigned long nbytes) {
    Heap& heap = TheHeap();
    if (!Grant(heap, nbytes)) return nullptr;
    // A zero-byte request still gets a real, distinct block, so it can be tracked and freed later;
    // it is recorded with size 0.
    void* block = std::malloc(nbytes == 0 ? 1 : nbytes);
    if (block == nullptr) {
        ++heap.failures;
        return nullptr;
    }
    heap.blocks[block] = nbytes;
    heap.live_bytes += nbytes;
    return block;
}

void* farrealloc(void* block, unsigned long nbytes) {
    if (block == nullptr) return farmalloc(nbytes);
    Heap& heap = TheHeap();
    auto it = heap.blocks.find(block);
    size_t old_size = it == heap.blocks.end() ? 0 : it->second;
    // Only growth is charged against the limit, so a shrink is refused only by HeapFailNth. A
    // block not made here counts as size 0 and is charged its whole new size.
    if (!Grant(heap, nbytes > old_size ? nbytes - old_size : 0)) return nullptr;
    void* moved = std::realloc(block, nbytes == 0 ? 1 : nbytes);
    if (moved == nullptr) {
        ++heap.failures;
        return nullptr;
    }
    // The old entry goes before the new one is added, which also covers realloc returning the same
    // address.
    if (it != heap.blocks.end()) heap.blocks.erase(it);
    heap.blocks[moved] = nbytes;
    heap.live_bytes = heap.live_bytes - old_size + nbytes;
    return moved;
}

void farfree(void* block) {
    if (block == nullptr) return;
    Heap& heap = TheHeap();
    auto it = heap.blocks.find(block);
    if (it != heap.blocks.end()) {
        heap.live_bytes -= it->second;
        heap.blocks.erase(it);
    }
    std::free(block);
}

HeapStats HeapGetStats() {
    const Heap& heap = TheHeap();
    return {heap.blocks.size(), heap.live_bytes, heap.requests, heap.failures};
}

void HeapSetLimit(size_t bytes) {
    TheHeap().limit = bytes;
}

void HeapFailNth(uint64_t n) {
    Heap& heap = TheHeap();
    // Grant bumps requests before comparing, so with 5 requests made, n = 1 sets fail_at to 6 and
    // the very next request fails.
    heap.fail_at = n == 0 ? 0 : heap.requests + n;
}

void HeapReleaseAll() {
    Heap& heap = TheHeap();
    // The request and failure counters are kept; only the blocks and the live byte count are
    // cleared.
    for (auto& [block, size] : heap.blocks) std::free(block);
    heap.blocks.clear();
    heap.live_bytes = 0;
}
