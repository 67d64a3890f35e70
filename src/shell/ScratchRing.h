#pragma once
// Receive buffers without allocation: seven blocks taken in turn. A block stays valid only
// until the ring comes round to it again, so nobody may keep what it was handed in one.
#include <cstdint>

class ScratchRing {
public:
    static constexpr int32_t BLOCK = 2092;
    static constexpr int32_t BLOCKS = 7;
    // Larger requests come from the heap.
    static constexpr int32_t LARGEST = 2 * BLOCK;

    // A block of at least `n` bytes; null only when a heap block cannot be had.
    uint8_t* get(int32_t n);
    // Frees heap blocks; ring blocks need nothing.
    void release(uint8_t* block);

private:
    uint8_t blocks[BLOCKS * BLOCK] = {};
    int32_t next = 0;
};
