#pragma once
// A bit stream over bytes: bit k is bit (k mod 8) of byte (k div 8), and a code of width w
// takes the next w bits, least significant first. Reads and writes stay inside the byte
// count the stream was given; one that would pass its end sets `overrun` and does nothing.
#include "core/BitCounter.h"

class BitBuffer : public BitCounter {
public:
    uint8_t* data;
    int32_t size;
    bool overrun = false;

    BitBuffer(uint8_t* data, int32_t size) : data(data), size(size) {}
    uint16_t read_bits(int32_t width) override;
    void write_bits(uint16_t code, int32_t width) override;

private:
    bool fits(int32_t width);
};
