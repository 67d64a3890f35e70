#pragma once
// The 2D toolkit's software pixel routines over locked surface memory in the display's
// own pixel format (2, 3 or 4 bytes per pixel). This holds only what the device layer's
// surface wrapper draws with so far: the current format, colour packing, rectangle fills
// and palettized bitmaps. Run-length sprites and the brightness tables come with the rest
// of the toolkit.
//
// Colours (`Rgb`) are red in bits 0-7, green 8-15, blue 16-23. A bitmap record is a 16-bit
// width, a 16-bit height, then its rows top-down. Rectangles are inclusive. Routines with
// one member per depth take the bytes per pixel first.
#include <cstdint>

class PixelOps {
public:
    static void set_format(int32_t code);
    static int32_t get_format();
    static int32_t get_bytes_per_pixel();

    static uint32_t pack_rgb(uint32_t rgb);
    static uint32_t unpack_rgb(uint32_t pixel);

    static void build_brightness_tables(int32_t code);

    static void fill_rect(uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          uint32_t colour);

    // Palettized bitmaps: index k becomes palette[k] (16-bit entries for 2 bytes per pixel,
    // 32-bit for 3 and 4); the keyed forms leave index 255 out. The part forms draw only
    // bitmap pixels (sx1..sx2, sy1..sy2), in place; the mirrored forms draw right to left.
    static void put_indexed(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                            const uint8_t* bitmap, const void* palette);
    static void put_indexed_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                     const uint8_t* bitmap, const void* palette);
    static void put_indexed_part(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                 const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2,
                                 const void* palette);
    static void put_indexed_part_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                          const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                          int32_t sy2, const void* palette);
    static void put_indexed_keyed(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                  const uint8_t* bitmap, const void* palette);
    static void put_indexed_keyed_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                           const uint8_t* bitmap, const void* palette);
    static void put_indexed_keyed_part(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                       const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                       int32_t sy2, const void* palette);
    static void put_indexed_keyed_part_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                                const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                                int32_t sy2, const void* palette);

    // Run-length sprites (not drawn yet).
    static void put_sprite(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                           const uint8_t* sprite, const void* palette);
    static void put_sprite_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                    const uint8_t* sprite, const void* palette);
    static void put_sprite_part(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                const uint8_t* sprite, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2,
                                const void* palette);
    static void put_sprite_part_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                         const uint8_t* sprite, int32_t sx1, int32_t sy1, int32_t sx2,
                                         int32_t sy2, const void* palette);
};
