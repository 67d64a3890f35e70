#pragma once
// In-memory surfaces for the pixel routines: rows padded past width x bytes and the base
// one byte off alignment, so pitch faults, stray writes and unaligned access all show. A
// test draws on one surface and the same pixels by hand on a copy, then compares every
// byte, padding included.
#include "ui/PixelOps.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct PixelSurface {
    int32_t width, height, bytes, pitch;
    std::vector<uint8_t> mem;

    PixelSurface(int32_t w, int32_t h, int32_t b, uint8_t fill = 0xA5)
        : width(w), height(h), bytes(b), pitch(w * b + 5), mem(size_t(pitch) * h + 8, fill) {}

    uint8_t* base() { return mem.data() + 1; }
    const uint8_t* base() const { return mem.data() + 1; }
    uint8_t* at(int32_t x, int32_t y) { return base() + y * pitch + x * bytes; }
    const uint8_t* at(int32_t x, int32_t y) const { return base() + y * pitch + x * bytes; }

    uint32_t get(int32_t x, int32_t y) const {
        const uint8_t* p = at(x, y);
        uint32_t v = 0;
        for (int32_t i = 0; i < bytes; ++i)
            v |= uint32_t(p[i]) << (8 * i);
        return v;
    }
    void set(int32_t x, int32_t y, uint32_t v) {
        uint8_t* p = at(x, y);
        for (int32_t i = 0; i < bytes; ++i)
            p[i] = uint8_t(v >> (8 * i));
    }
    // Every pixel a different value.
    void pattern(uint32_t seed = 1) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                set(x, y, (seed + uint32_t(y * width + x)) * 0x01030507u);
    }
};

// The format each depth is tested in: 5-6-5, B G R bytes, x8r8g8b8.
inline PixelFormat format_of_depth(int32_t bytes) {
    return bytes == 2 ? 3 : bytes == 3 ? 5 : 7;
}

// A record: 16-bit width and height, then the data.
inline std::vector<uint8_t> record(int32_t w, int32_t h, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> r = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

// A native palette for a depth: entry k is a value distinct in every byte the depth uses.
struct TestPalette {
    uint16_t p16[256];
    uint32_t p32[256];
    TestPalette() {
        for (uint32_t k = 0; k < 256; ++k) {
            p16[k] = uint16_t(0x8000 | k << 4 | (k & 0xF));
            p32[k] = 0x11000000u | k << 16 | (255 - k) << 8 | k;
        }
    }
    const void* of(int32_t bytes) const { return bytes == 2 ? static_cast<const void*>(p16) : p32; }
    uint32_t entry(int32_t bytes, uint32_t k) const {
        return bytes == 2 ? p16[k] : bytes == 3 ? p32[k] & 0xFFFFFF : p32[k];
    }
};
