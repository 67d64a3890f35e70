#pragma once
// What the bitmap record classes share: the record is the object itself, a signed 16-bit
// width and height followed by the pixels, rows top-down without padding. Bits is the size
// of one pixel (1 for masks, whose bits run on across rows). Records come from the memory
// manager and are freed with `mem_del`.
#include "core/Mem.h"

#include <cstddef>
#include <cstdint>
#include <new>

template <class Self, int Bits> class BitmapRecord {
public:
    int16_t bmp_width;
    int16_t bmp_height;

    // The pixels are left as allocated.
    static Self* create(int16_t w, int16_t h) {
        Self* b = new (mem_alloc(size_for(w, h))) Self;
        b->init(w, h);
        return b;
    }

    // A negative width or height holds no pixels, so the record is never smaller than its
    // own width and height.
    static size_t size_for(int16_t w, int16_t h) {
        const size_t pixels = w > 0 && h > 0 ? size_t(w) * size_t(h) : 0;
        return HEAD + (pixels * Bits + 7) / 8;
    }
    size_t size() const { return size_for(bmp_width, bmp_height); }

    void init(int16_t w, int16_t h) {
        bmp_width = w;
        bmp_height = h;
    }

    int16_t width() const requires(Bits % 8 == 0) { return bmp_width; }
    int32_t pitch() const requires(Bits % 8 == 0) { return int32_t(bmp_width) * (Bits / 8); }
    uint8_t* pixel_address(int16_t x, int16_t y) requires(Bits % 8 == 0) {
        return reinterpret_cast<uint8_t*>(this) + HEAD + (ptrdiff_t(y) * bmp_width + x) * (Bits / 8);
    }

protected:
    static constexpr size_t HEAD = 4;
};
