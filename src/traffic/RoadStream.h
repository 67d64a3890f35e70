#pragma once
// Reads of the road file that refuse a short item: the file layer hands back what is there,
// and a road file cut short must fail rather than leave stale bytes in a field.
#include <cstdint>

template <class F> bool road_read(F* file, void* out, uint32_t n) {
    const int64_t left = int64_t(file->file_size()) - int64_t(file->file_pos());
    return left >= int64_t(n) && file->file_read(out, n);
}
