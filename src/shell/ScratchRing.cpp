/*
 * Serves small requests from consecutive blocks of a fixed ring and large ones from the heap;
 * release tells them apart by address.
 */
#include "shell/ScratchRing.h"

#include <algorithm>
#include <cstdlib>

uint8_t* ScratchRing::get(int32_t n) {
    if (n > LARGEST) return static_cast<uint8_t*>(std::malloc(size_t(n) + 4));
    const int32_t run = std::max(1, (n + BLOCK - 1) / BLOCK);
    int32_t start = next;
    // A run must be contiguous: 3000 bytes need 2 blocks, so from block 6 it wraps to 0.
    if (start + run > BLOCKS) start = 0;
    next = start + run;
    if (next >= BLOCKS) next = 0;
    return blocks + start * BLOCK;
}

void ScratchRing::release(uint8_t* block) {
    if (block && (block < blocks || block >= blocks + sizeof blocks)) std::free(block);
}
