#pragma once
// A bit stream that only counts: reads answer 0 and writes go nowhere, but the position
// advances. The coders run through it to learn how long their output will be.
#include <cstdint>

class BitCounter {
public:
    int32_t bit_pos = 0;

    virtual ~BitCounter() {}
    virtual uint16_t read_bits(int32_t width) {
        bit_pos += width;
        return 0;
    }
    virtual void write_bits(uint16_t, int32_t width) { bit_pos += width; }
};
