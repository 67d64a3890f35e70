#pragma once
// Decimal numbers at the start of a text token, read the same whatever the user's locale;
// a token that does not start with a number reads as 0.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

inline float text_float(const char* t) {
    if (!t) return 0.0f;
    if (*t == '+') ++t;
    float v = 0.0f;
    const auto r = std::from_chars(t, t + std::strlen(t), v);
    return r.ec == std::errc() ? v : 0.0f;
}

inline int32_t text_int(const char* t) {
    return t ? int32_t(std::strtol(t, nullptr, 10)) : 0;
}
