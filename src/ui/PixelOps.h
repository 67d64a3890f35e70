#pragma once
// The 2D toolkit's software pixel routines: they draw straight into the memory of a locked
// surface in the display's own pixel format, 2, 3 or 4 bytes per pixel.
//
// One format is current for the whole module; setting it installs that format's colour
// routines and shift masks once, so no drawing loop tests the format per pixel.
//
// Conventions of every routine:
// - A surface is a base address and a pitch (bytes from one row to the next); pixel (x, y)
//   lies at base + y * pitch + x * bytes per pixel, little-endian, rows top-down. Pixels are
//   read and written byte by byte, so a surface needs no alignment.
// - Rectangles are inclusive corners (x1, y1)-(x2, y2); an inverted one draws nothing.
// - A bitmap record is an unsigned 16-bit width W and height H (little-endian), then its
//   data rows top-down without padding; an empty one draws nothing.
// - A native palette has 256 entries: 16-bit pixel values for 2-byte surfaces, 32-bit
//   values for 3- and 4-byte ones (a 3-byte pixel takes the low three bytes).
// - Routines with one member per depth take the bytes per pixel first and draw nothing
//   for a depth they have no member for. Routines without that argument either exist for
//   2-byte surfaces only or follow the bytes per pixel of the current format.
// - Apart from `draw_line` nothing is clipped: callers keep what they draw inside the
//   surface and every part rectangle inside its bitmap.
// - Colours (`Rgb`) are red in bits 0-7, green 8-15, blue 16-23.
#include <cstdint>

// Format codes: 0 to 3 are 2-byte layouts, 4 and 5 3-byte, 6, 7 and 10 4-byte; any other
// code draws as 7 (the display's a8r8g8b8 and p8 arrive as 11 and 8).
using PixelFormat = int32_t;

class PixelOps {
public:
    // Effect codes of sprite streams: the shadow, then tint k at EFFECT_TINT + k (k: bit 0
    // blue, bit 1 green, bit 2 red).
    static constexpr uint8_t EFFECT_SHADOW = 0xEF;
    static constexpr uint8_t EFFECT_TINT = 0xF0;

    static void set_format(PixelFormat code);
    static PixelFormat get_format(); // as last set, also an unknown code
    static int32_t get_bytes_per_pixel();
    // Mask n (0 to 8) of the current width: what survives of every channel shifted right
    // by n bits. The 16-bit and 32-bit tables each keep their values while the other
    // width is current.
    static uint16_t get_mask16(int32_t n);
    static uint32_t get_mask32(int32_t n);

    static uint32_t pack_rgb(uint32_t rgb);
    static uint32_t unpack_rgb(uint32_t pixel);
    // Replaces the pixel at address by the shadow (EFFECT_SHADOW) or a tint of it; other
    // codes leave it.
    static void apply_effect(int bytes, uint8_t* address, int32_t code);
    static void set_pair(uint32_t a, uint32_t b);
    static void get_pair(uint32_t* out);

    // Rectangles without a palette. fill, fade and line follow the current format.
    static void fill_rect(uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          uint32_t colour);
    // Each channel keeps 1/2^n of itself and the colour fills the rest (n clamped to 0..8).
    static void fade_rect(uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          int32_t n, uint32_t colour);
    // A line clipped to width x height.
    static void draw_line(uint8_t* base, int32_t pitch, int32_t width, int32_t height, int32_t x1, int32_t y1,
                          int32_t x2, int32_t y2, uint32_t colour);
    // Writes the rectangle as a native bitmap; out holds 4 + W * H * bytes.
    static void grab_rect(int bytes, const uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2,
                          int32_t y2, uint8_t* out);
    static void put_native(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                           const uint8_t* bitmap);
    static void put_native_part(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2);
    // 2-byte bitmaps whose pixels 0x0000 are left out.
    static void put_native_keyed(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap);
    static void put_native_keyed_part(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                      const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                      int32_t sy2);
    // Moves the rectangle so its corner lands on (dx, dy); the two may overlap. 2 and 4 bytes.
    static void move_rect(int bytes, uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2,
                          int32_t y2, int32_t dx, int32_t dy);
    static void copy_rect(int bytes, uint8_t* dest, int32_t dest_pitch, const uint8_t* src, int32_t src_pitch,
                          int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Over the W x H area of the indexed mask at (x, y): index 255 copies the source
    // surface's pixel, any other index writes palette[index].
    static void copy_rect_masked(int bytes, uint8_t* dest, int32_t dest_pitch, const uint8_t* src,
                                 int32_t src_pitch, int32_t x, int32_t y, const uint8_t* mask,
                                 const void* palette);

    // Palettized bitmaps: index k becomes palette[k]; the keyed forms leave index 255 out.
    // The part forms draw only bitmap pixels (sx1..sx2, sy1..sy2), in place. A mirrored
    // draw puts bitmap column i at x + W - 1 - i; its part rectangle names destination
    // columns relative to x.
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
    // One-bit bitmaps, bits packed across rows (pixel k is bit k % 8 of byte k / 8).
    static void put_mono(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                         uint32_t foreground, uint32_t background);
    static void put_mono_stencil(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                 const uint8_t* bitmap, uint32_t colour);

    // Run-length sprites. Codes: 0x00-0xEE palette index, 0xEF-0xF7 effect on the surface
    // pixel, 0xF8 n a transparent run of n pixels, 0xF9-0xFF a run of 256 - code. Runs
    // may go on across rows. Ghost draws (2 bytes only) blend 50/50 and skip effects.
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
    static void put_sprite_ghost(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* sprite,
                                 const void* palette);
    static void put_sprite_ghost_mirrored(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                          const uint8_t* sprite, const void* palette);
    static void put_sprite_ghost_part(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                      const uint8_t* sprite, int32_t sx1, int32_t sy1, int32_t sx2,
                                      int32_t sy2, const void* palette);
    static void put_sprite_ghost_part_mirrored(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                               const uint8_t* sprite, int32_t sx1, int32_t sy1, int32_t sx2,
                                               int32_t sy2, const void* palette);
    // Onto an 8-bit surface: every code below 0xF8 becomes table[code].
    static void put_sprite_remap8(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* sprite,
                                  const uint8_t* table);
    // The code of sprite pixel (x, y), or 0xFF where it is transparent.
    static int32_t sprite_pixel_at(const uint8_t* sprite, int32_t x, int32_t y);
    // Walks a sprite stream over count pixels. run_count is how much of the run at position
    // is already passed; a walk that stops inside a run stays at that run's code byte.
    static void sprite_skip(const uint8_t*& position, int32_t& run_count, int32_t count);

    // Brightness in 65 steps: level -32 black, 0 unchanged, 32 white (clamped to that
    // range). The tables are built for one format; the operations assume they match it.
    static void build_brightness_tables(PixelFormat code);
    // In place, by the current bytes per pixel.
    static void brighten_rect(uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              int32_t level);
    static void brighten_copy(int bytes, uint8_t* dest, int32_t dest_pitch, const uint8_t* src,
                              int32_t src_pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              int32_t level);

    // Isometric tiles: an indexed bitmap drawn as a 2:1 diamond whose bounding box has its
    // corner at (x, y). The unclipped form needs even sizes (it draws nothing otherwise);
    // the clipped one takes any size and a clip rectangle relative to (x, y).
    static void put_tile_iso(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                             const uint8_t* tile, const void* palette);
    static void put_tile_iso_clipped(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                     const uint8_t* tile, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2,
                                     const void* palette);

    // Shaded bitmaps (2 bytes only): 16-bit entries, colour index in the low byte, level n
    // in the high byte (x2 forms: the high byte shifted right once), n clamped to 8. The
    // surface pixel p becomes table[n * 256 + index] + ((p >> n) & mask n). Placed,
    // clipped and mirrored as the palettized bitmaps.
    static void put_shaded(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                           const uint16_t* table);
    static void put_shaded_mirrored(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                                    const uint16_t* table);
    static void put_shaded_part(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                                int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, const uint16_t* table);
    static void put_shaded_part_mirrored(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                         const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                         int32_t sy2, const uint16_t* table);
    static void put_shaded_x2(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                              const uint16_t* table);
    static void put_shaded_x2_mirrored(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                       const uint8_t* bitmap, const uint16_t* table);
    static void put_shaded_x2_part(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                                   int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, const uint16_t* table);
    static void put_shaded_x2_part_mirrored(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                            const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                            int32_t sy2, const uint16_t* table);
};
