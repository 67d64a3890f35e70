#include "ui/PixelOps.h"

#include <cstring>

namespace {
int32_t current_format = 0;
int32_t current_bytes = 0;

int bytes_of(int32_t code) {
    if (code >= 0 && code <= 3) return 2;
    if (code == 4 || code == 5) return 3;
    return 4;
}

uint32_t swap_red_blue(uint32_t v) {
    return (v & 0xFF00FF00u) | (v & 0xFF) << 16 | (v >> 16 & 0xFF);
}

void store(uint8_t* p, int bytes, uint32_t v) {
    switch (bytes) {
    case 2: {
        const uint16_t s = uint16_t(v);
        std::memcpy(p, &s, 2);
        break;
    }
    case 3:
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        break;
    default:
        std::memcpy(p, &v, 4);
        break;
    }
}

uint32_t palette_entry(int bytes, const void* palette, uint8_t k) {
    if (bytes == 2) return static_cast<const uint16_t*>(palette)[k];
    return static_cast<const uint32_t*>(palette)[k];
}

uint16_t read16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Every 8-bit family: the whole bitmap is the part (0, 0)-(W - 1, H - 1).
void put_any(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
             int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, const void* palette, bool keyed,
             bool mirrored) {
    const int32_t w = read16(bitmap);
    const uint8_t* data = bitmap + 4;
    for (int32_t j = sy1; j <= sy2; ++j) {
        uint8_t* row = base + (y + j) * pitch;
        // Mirrored, surface column x + c takes bitmap column W - 1 - c, walked right to left.
        for (int32_t c = mirrored ? sx2 : sx1; mirrored ? c >= sx1 : c <= sx2; c += mirrored ? -1 : 1) {
            const uint8_t k = data[j * w + (mirrored ? w - 1 - c : c)];
            if (keyed && k == 0xFF) continue;
            store(row + (x + c) * bytes, bytes, palette_entry(bytes, palette, k));
        }
    }
}

void put_whole(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
               const void* palette, bool keyed, bool mirrored) {
    const int32_t w = read16(bitmap), h = read16(bitmap + 2);
    if (w > 0 && h > 0)
        put_any(bytes, base, pitch, x, y, bitmap, 0, 0, w - 1, h - 1, palette, keyed, mirrored);
}
} // namespace

void PixelOps::set_format(int32_t code) {
    current_format = code;
    current_bytes = bytes_of(code);
}

int32_t PixelOps::get_format() {
    return current_format;
}
int32_t PixelOps::get_bytes_per_pixel() {
    return current_bytes;
}

uint32_t PixelOps::pack_rgb(uint32_t rgb) {
    const uint32_t r = rgb & 0xFF, g = rgb >> 8 & 0xFF, b = rgb >> 16 & 0xFF;
    switch (current_format) {
    case 0:
        return (b >> 3) << 10 | (g >> 3) << 5 | r >> 3;
    case 1:
        return (b >> 3) << 11 | (g >> 2) << 5 | r >> 3;
    case 2:
        return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case 3:
        return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case 4:
    case 6:
    case 10:
        return rgb;
    default:
        return swap_red_blue(rgb);
    }
}

uint32_t PixelOps::unpack_rgb(uint32_t p) {
    auto rgb = [](uint32_t r, uint32_t g, uint32_t b) {
        return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
    };
    switch (current_format) {
    case 0:
        return rgb((p & 0x1F) << 3, p >> 2, p >> 7);
    case 1:
        return rgb((p & 0x1F) << 3, p >> 3, p >> 8);
    case 2:
        return rgb(p >> 7, p >> 2, (p & 0x1F) << 3);
    case 3:
        return rgb(p >> 8, p >> 3, (p & 0x1F) << 3);
    case 4:
    case 6:
    case 10:
        return p;
    default:
        return swap_red_blue(p);
    }
}

void PixelOps::build_brightness_tables(int32_t) {}

void PixelOps::fill_rect(uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         uint32_t colour) {
    const int bytes = current_bytes == 3 || current_bytes == 4 ? current_bytes : 2;
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x)
            store(base + y * pitch + x * bytes, bytes, colour);
}

void PixelOps::put_indexed(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                           const uint8_t* bitmap, const void* palette) {
    put_whole(bytes, base, pitch, x, y, bitmap, palette, false, false);
}

void PixelOps::put_indexed_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                    const uint8_t* bitmap, const void* palette) {
    put_whole(bytes, base, pitch, x, y, bitmap, palette, false, true);
}

void PixelOps::put_indexed_part(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2,
                                const void* palette) {
    put_any(bytes, base, pitch, x, y, bitmap, sx1, sy1, sx2, sy2, palette, false, false);
}

void PixelOps::put_indexed_part_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                         const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                         int32_t sy2, const void* palette) {
    put_any(bytes, base, pitch, x, y, bitmap, sx1, sy1, sx2, sy2, palette, false, true);
}

void PixelOps::put_indexed_keyed(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                 const uint8_t* bitmap, const void* palette) {
    put_whole(bytes, base, pitch, x, y, bitmap, palette, true, false);
}

void PixelOps::put_indexed_keyed_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                          const uint8_t* bitmap, const void* palette) {
    put_whole(bytes, base, pitch, x, y, bitmap, palette, true, true);
}

void PixelOps::put_indexed_keyed_part(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                      const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                      int32_t sy2, const void* palette) {
    put_any(bytes, base, pitch, x, y, bitmap, sx1, sy1, sx2, sy2, palette, true, false);
}

void PixelOps::put_indexed_keyed_part_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                               const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                               int32_t sy2, const void* palette) {
    put_any(bytes, base, pitch, x, y, bitmap, sx1, sy1, sx2, sy2, palette, true, true);
}

void PixelOps::put_sprite(int, uint8_t*, int32_t, int32_t, int32_t, const uint8_t*, const void*) {}
void PixelOps::put_sprite_mirrored(int, uint8_t*, int32_t, int32_t, int32_t, const uint8_t*, const void*) {}
void PixelOps::put_sprite_part(int, uint8_t*, int32_t, int32_t, int32_t, const uint8_t*, int32_t, int32_t,
                               int32_t, int32_t, const void*) {}
void PixelOps::put_sprite_part_mirrored(int, uint8_t*, int32_t, int32_t, int32_t, const uint8_t*, int32_t,
                                        int32_t, int32_t, int32_t, const void*) {}
