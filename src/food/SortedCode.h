#pragma once
// Records kept sorted by their `code` (byte order) are found by halving.
#include <cstdint>
#include <cstring>
#include <vector>

// The 1-based number of the record whose code is exactly `code`, 0 when none.
template <class Record> int32_t find_sorted_code(const std::vector<Record>& records, const char* code) {
    size_t lo = 0, hi = records.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const int c = std::strcmp(code, records[mid].code);
        if (c == 0) return int32_t(mid + 1);
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return 0;
}
