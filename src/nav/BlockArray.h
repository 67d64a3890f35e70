#pragma once
// Fixed-size records kept in blocks of a fixed number of records. A record never moves once
// placed, however far the array grows, so callers may keep record addresses; each record has
// a stable slot number from 1 (0 is never a slot). Released slots are reused, the most
// recently released first, before the array grows. Memory comes from `mem` only.
//
// The record of slot s lies in block (s - 1) / records_per_block at byte offset
// ((s - 1) mod records_per_block) * record_size.
#include <cstddef>
#include <cstdint>

class BlockArray {
public:
    char** block_table = nullptr; // block pointers; null when empty
    int32_t table_capacity = 0;   // entries the block table holds
    int32_t record_size = 0;
    int32_t records_per_block = 0;
    int32_t highest_slot = 0; // highest slot issued by growth since init or reset
    int32_t block_count = 0;
    int32_t* free_slots = nullptr; // stack of released slots, newest on top
    int32_t free_count = 0;
    int32_t free_capacity = 0;

    BlockArray() = default;
    BlockArray(const BlockArray&) = delete;
    BlockArray& operator=(const BlockArray&) = delete;
    ~BlockArray() { free(); }

    // Sets the sizes; allocates nothing. Memory the array still held is released first.
    void init(int32_t record_size, int32_t records_per_block);
    // Releases every block (last first), the block table and the free-slot stack.
    void free();
    // Every slot dead, slots restart at 1; all memory is kept for the next build.
    void reset();
    // A live slot whose record is a copy of `source`, or zero bytes without one.
    int32_t alloc(const void* source);
    void* get_record(int32_t slot) const {
        const uint32_t s = uint32_t(slot - 1), per = uint32_t(records_per_block);
        return block_table[s / per] + size_t(s % per) * size_t(record_size);
    }
    void set_record(const void* source, int32_t slot);
    // Pushes the slot for reuse; the record keeps its bytes. Returns the new free-slot count.
    int32_t release(int32_t slot);
};
