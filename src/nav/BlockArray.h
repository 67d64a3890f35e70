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
#include <cstring>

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
    // A live slot whose record is a copy of `source`, or zero bytes without one. Inline: a
    // build takes records one by one, and all but one in a block's worth only count and copy.
    int32_t alloc(const void* source) {
        int32_t slot;
        if (free_count > 0) {
            slot = free_slots[--free_count];
        } else {
            slot = ++highest_slot;
            if (int64_t(slot) > int64_t(records_per_block) * block_count) [[unlikely]]
                grow(slot);
        }
        void* record = get_record(slot);
        if (source)
            std::memcpy(record, source, size_t(record_size));
        else
            std::memset(record, 0, size_t(record_size));
        return slot;
    }
    void* get_record(int32_t slot) const {
        const uint32_t s = uint32_t(slot - 1), per = uint32_t(records_per_block);
        // Blocks of a power of two records (the usual choice) are found by a shift and a mask
        // instead of a division.
        if ((per & (per - 1)) == 0) [[likely]] {
            const int shift = __builtin_ctz(per | 0x80000000u); // a 0 per block stays defined
            return block_table[s >> shift] + size_t(s & (per - 1)) * size_t(record_size);
        }
        return block_table[s / per] + size_t(s % per) * size_t(record_size);
    }
    void set_record(const void* source, int32_t slot);
    // Pushes the slot for reuse; the record keeps its bytes. Returns the new free-slot count.
    int32_t release(int32_t slot);

private:
    [[gnu::noinline]] void grow(int32_t slot);
};
