#pragma once
// A colour of a particle script, RGBA(r, g, b, a), whose components may each be a
// RANDOM(a, b): the first colour takes the minima, the second the maxima. Bytes are red,
// green, blue, alpha.
#include <cstdint>

struct ColorRange {
    uint8_t first[4];
    uint8_t second[4];
};
