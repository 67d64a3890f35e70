#pragma once
// A list of 16-bit numbers in one `Mem` block that grows by one entry at a time, as the
// tables keep their theme, class and supplier lists. Plain data: a zero-filled record holds an
// empty list, and its owner frees it.
#include "core/Mem.h"

#include <cstdint>

struct ShortList {
    int16_t* items;
    int16_t count;

    // Appends a number; returns the new count.
    int32_t append(int32_t value) {
        items = static_cast<int16_t*>(mem_resize(items, size_t(count + 1) * sizeof(int16_t)));
        items[count++] = int16_t(value);
        return count;
    }
    // Entry n, from 1; 0 outside the list.
    int32_t get(int32_t n) const { return n >= 1 && n <= count ? items[n - 1] : 0; }
    // The position of a number, searching from the last entry; 0 when absent.
    int32_t find_last(int32_t value) const {
        for (int32_t n = count; n >= 1; --n)
            if (items[n - 1] == value) return n;
        return 0;
    }
    bool has(int32_t value) const { return find_last(value) != 0; }
    void free() {
        mem_del(items);
        count = 0;
    }
};
