#pragma once
#include "nav/BlockArray.h"

// A block array whose live records are also kept in order of addition, walked by position
// 1..count. Positions close up on removal; slot numbers and addresses never change.
class IndexedBlockArray : public BlockArray {
public:
    int32_t* slot_list = nullptr; // slots in position order
    int32_t slot_capacity = 0;
    int32_t count = 0;

    IndexedBlockArray() = default;
    ~IndexedBlockArray();

    void init(int32_t record_size, int32_t records_per_block);
    // No records; every byte of memory is kept.
    void clear();
    // Appends a copy of `source` (zero bytes without one); returns its position.
    int32_t add(const void* source);
    // Appends n zero-filled records; returns the position of the first (old count + 1).
    int32_t add_zeroed(int32_t n);
    void* get(int32_t position) const { return get_record(slot_list[position - 1]); }
    void set(const void* source, int32_t position) { set_record(source, slot_list[position - 1]); }
    // Releases the record at the position; the later positions move down by one.
    void remove(int32_t position);

private:
    void grow_list(int32_t capacity);
};
