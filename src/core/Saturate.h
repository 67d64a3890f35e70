#pragma once
// Float to integer conversions that cannot overflow. A plain conversion of a float beyond the
// integer's range is undefined, and script and data files can hold any number: these cut
// toward zero, give the range's ends beyond it, and 0 for a value that is not a number.
#include <cstdint>

inline int32_t saturate_int32(double value) {
    if (value != value) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The same, kept within [low, high].
inline int32_t saturate_int32(double value, int32_t low, int32_t high) {
    const int32_t n = saturate_int32(value);
    return n < low ? low : n > high ? high : n;
}
