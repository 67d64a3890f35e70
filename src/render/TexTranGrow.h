#pragma once
// The texture-transform records' arrays grow 16 elements at a time, new elements zeroed.
#include "core/Mem.h"

#include <cstdint>
#include <cstring>

inline constexpr int32_t TEX_TRAN_GROW_STEP = 16;

// Makes room for one more element when count has reached capacity; capacity is not changed,
// so arrays that grow together can share it.
template <class T> void tex_tran_grow(T*& array, int32_t capacity) {
    array = static_cast<T*>(mem_resize(array, (capacity + TEX_TRAN_GROW_STEP) * sizeof(T)));
    std::memset(static_cast<void*>(array + capacity), 0, TEX_TRAN_GROW_STEP * sizeof(T));
}
