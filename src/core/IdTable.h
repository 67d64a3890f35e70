#pragma once
// A table of objects looked up by their 1-based id, as the global arrays of live objects are
// addressed. The table does not own what it points to; an empty slot reads as null.
#include <cstddef>
#include <cstdint>
#include <vector>

template <class T> class IdTable {
public:
    std::vector<T*> entries; // id i at i - 1

    int32_t size() const { return int32_t(entries.size()); }
    // Entry i, or null when i is outside 1..size or the slot is empty.
    T* get(int32_t i) const { return i >= 1 && i <= size() ? entries[size_t(i - 1)] : nullptr; }
};
