/*
 * Grows, empties and tears down the block storage, and stacks released slots for reuse. init must
 * come before the first alloc, because grow divides by records_per_block, which starts at 0.
 */
#include "nav/BlockArray.h"

#include "core/Mem.h"

#include <cstring>

void BlockArray::init(int32_t record_size_, int32_t records_per_block_) {
    free();
    record_size = record_size_;
    records_per_block = records_per_block_;
    highest_slot = 0;
}

void BlockArray::free() {
    while (block_count > 0) {
        --block_count;
        mem_del(block_table[block_count]);
    }
    mem_del(block_table);
    mem_del(free_slots);
    table_capacity = 0;
    free_count = 0;
    free_capacity = 0;
}

void BlockArray::reset() {
    // block_count stays, so alloc opens no new block until the slots pass those already held.
    highest_slot = 0;
    free_count = 0;
}

// Opens the blocks up to the one that holds `slot`, growing the block table first when needed.
void BlockArray::grow(int32_t slot) {
    // Rounds up: with 64 records per block, slot 64 needs 1 block and slot 65 needs 2.
    const int32_t needed = int32_t((int64_t(slot) + records_per_block - 1) / records_per_block);
    if (needed > table_capacity) {
        // Spare entries save a resize at each new block; only the pointer table can move, not the
        // records.
        table_capacity = needed + 15;
        block_table = static_cast<char**>(mem_resize(block_table, size_t(table_capacity) * sizeof(char*)));
    }
    const size_t block_bytes = size_t(records_per_block) * size_t(record_size);
    for (; block_count < needed; ++block_count)
        block_table[block_count] = static_cast<char*>(mem_alloc(block_bytes));
}

void BlockArray::set_record(const void* source, int32_t slot) {
    std::memcpy(get_record(slot), source, size_t(record_size));
}

int32_t BlockArray::release(int32_t slot) {
    if (free_count >= free_capacity) {
        free_capacity = free_count + records_per_block + 1;
        free_slots = static_cast<int32_t*>(mem_resize(free_slots, size_t(free_capacity) * sizeof(int32_t)));
    }
    free_slots[free_count++] = slot;
    return free_count;
}
