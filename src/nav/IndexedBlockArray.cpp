/*
 * Keeps an ordered list of slot numbers beside the record blocks, so adding appends a number and
 * removing closes the gap in the list while the records stay put.
 */
#include "nav/IndexedBlockArray.h"

#include "core/Mem.h"

#include <cstring>

IndexedBlockArray::~IndexedBlockArray() {
    mem_del(slot_list);
    slot_capacity = 0;
    count = 0;
    free();
}

void IndexedBlockArray::init(int32_t record_size_, int32_t records_per_block_) {
    BlockArray::init(record_size_, records_per_block_);
    mem_del(slot_list);
    slot_capacity = 0;
    count = 0;
}

void IndexedBlockArray::clear() {
    count = 0;
    reset();
}

void IndexedBlockArray::grow_list(int32_t capacity) {
    slot_list = static_cast<int32_t*>(mem_resize(slot_list, size_t(capacity) * sizeof(int32_t)));
    slot_capacity = capacity;
}

int32_t IndexedBlockArray::add(const void* source) {
    // With 64 records a block, the capacity goes from 0 to 64 and, once full, to 64 + 64 + 64 =
    // 192.
    if (count >= slot_capacity) grow_list(slot_capacity + count + records_per_block);
    slot_list[count++] = alloc(source);
    return count;
}

int32_t IndexedBlockArray::add_zeroed(int32_t n) {
    const int32_t first = count + 1;
    if (n <= 0) return first;
    if (count + n > slot_capacity) grow_list(slot_capacity + count + n + records_per_block);
    for (int32_t i = 0; i < n; ++i)
        slot_list[count++] = alloc(nullptr);
    return first;
}

void IndexedBlockArray::remove(int32_t position) {
    // The slot is released first, since the move below overwrites its number.
    release(slot_list[position - 1]);
    std::memmove(slot_list + position - 1, slot_list + position, size_t(count - position) * sizeof(int32_t));
    --count;
}
