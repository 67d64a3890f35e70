/*
 * Draws fills, lines, bitmaps, run-length sprites and isometric tiles straight into pixel memory
 * of 2, 3 or 4 bytes per pixel, with one sprite routine for 8-bit surfaces. The public functions
 * are thin: they turn the depth into a template constant and hand over to a shared loop, with a
 * part rectangle or null for the whole image. set_format picks the colour routines and channel
 * masks that effects, fades and blends read, so it has to come before them. The brightness tables
 * are separate state, filled by build_brightness_tables. Apart from lines, nothing here checks
 * coordinates against the surface size, so callers must pass what fits.
 */
#include "ui/PixelOps.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {
// ---- Pixel access: byte copies of little-endian values, so no surface needs alignment and
// nothing is read through a pointer of another type.

template <int B> inline uint32_t load(const uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        // The zero start matters: with B of 2 or 3 the copy fills the low bytes alone, and the
        // upper ones must already be clear.
        uint32_t v = 0;
        std::memcpy(&v, p, B);
        return v;
    } else {
        uint32_t v = 0;
        for (int i = 0; i < B; ++i)
            v |= uint32_t(p[i]) << (8 * i);
        return v;
    }
}

// Writes the low B bytes and drops the rest: 0x00123456 stored with B = 3 leaves the bytes 56 34
// 12 in memory.
template <int B> inline void store(uint8_t* p, uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, B);
    } else {
        for (int i = 0; i < B; ++i)
            p[i] = uint8_t(v >> (8 * i));
    }
}

// Sizes in bitmap headers are unsigned, 0 to 65535. Widening them to a signed int makes w - 1 of
// an empty bitmap -1, which the range checks treat as nothing to draw.
inline int32_t read16(const uint8_t* p) {
    return int32_t(load<2>(p));
}

// Native palettes hold host-order 16-bit entries for 2-byte pixels, 32-bit ones otherwise;
// they too are read by copy, whatever buffer they were loaded into.
template <int B> inline uint32_t palette_entry(const void* palette, uint32_t k) {
    if constexpr (B == 2) {
        uint16_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(palette) + k * 2, 2);
        return v;
    } else {
        // 3-byte pixels come here too: their entries are 4 bytes apart, and store<3> later drops
        // the fourth byte.
        uint32_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(palette) + k * 4, 4);
        return v;
    }
}

// pitch is in bytes while x counts pixels. The products are formed in ptrdiff_t, so a large y
// times pitch does not overflow 32 bits, and a const base gives a const result.
template <class T> inline T* pixel_at(T* base, int32_t pitch, int32_t x, int32_t y, int bytes) {
    return base + ptrdiff_t(y) * pitch + ptrdiff_t(x) * bytes;
}

// Carries the depth in a type, so that a generic lambda can write b() as a template argument: the
// call is a constant expression although b is a parameter.
template <int N> using Depth = std::integral_constant<int, N>;

// Runs fn with the depth as a constant; a depth without a member draws nothing.
template <class Fn> void by_depth(int bytes, Fn&& fn) {
    switch (bytes) {
    case 2:
        fn(Depth<2>{});
        break;
    case 3:
        fn(Depth<3>{});
        break;
    case 4:
        fn(Depth<4>{});
        break;
    default:
        break;
    }
}

// ---- Formats

enum Layout { RGB555, RGB565, BGR555, BGR565, RGB888, BGR888 };

// The top bit of each channel and the halving mask (shift mask 1) of a layout.
struct LayoutBits {
    // The RGB layouts keep red in the lowest bits and the BGR layouts keep blue there, which is
    // why the red and blue columns swap between them.
    uint32_t red, green, blue, half;
};
// Indexed by Layout, so the rows must follow the order of the enum. The halving mask removes the
// bit each channel drops into the top of the one below it: in 5-6-5, 0x7BEF clears bits 15, 10 and
// 4.
constexpr LayoutBits LAYOUT_BITS[6] = {
    {0x0010, 0x0200, 0x4000, 0x3DEF},         {0x0010, 0x0400, 0x8000, 0x7BEF},
    {0x4000, 0x0200, 0x0010, 0x3DEF},         {0x8000, 0x0400, 0x0010, 0x7BEF},
    {0x000080, 0x008000, 0x800000, 0x7F7F7F}, {0x800000, 0x008000, 0x000080, 0x7F7F7F},
};

// Entry n keeps what is left of each channel after a right shift by n. At n = 2, 0x1CE7 is three
// bits for each 5-bit channel; from n = 5 on nothing is left.
constexpr uint16_t MASKS_555[9] = {0x7FFF, 0x3DEF, 0x1CE7, 0x0C63, 0x0421, 0, 0, 0, 0};
// Green has six bits here, so at n = 5 one bit of it remains, 0x0020, while red and blue are
// already gone.
constexpr uint16_t MASKS_565[9] = {0xFFFF, 0x7BEF, 0x39E7, 0x18E3, 0x0861, 0x0020, 0, 0, 0};
constexpr uint32_t MASKS_888[9] = {0xFFFFFF, 0x7F7F7F, 0x3F3F3F, 0x1F1F1F, 0x0F0F0F,
                                   0x070707, 0x030303, 0x010101, 0};

// Bytes 1 and 3 stay in place, so 0x112233 becomes 0x332211. Applied twice it gives its input
// back, which lets pack and unpack share it.
inline uint32_t swap_red_blue(uint32_t v) {
    return (v & 0xFF00FF00u) | (v & 0xFF) << 16 | (v >> 16 & 0xFF);
}

// Takes red in the low byte, green in the next and blue in the third, and cuts each to its field
// width without rounding. Pure red, 0x0000FF, becomes 0x001F in RGB565 and 0xF800 in BGR565.
template <int L> uint32_t pack(uint32_t rgb) {
    const uint32_t r = rgb & 0xFF, g = rgb >> 8 & 0xFF, b = rgb >> 16 & 0xFF;
    if constexpr (L == RGB555)
        return (b >> 3) << 10 | (g >> 3) << 5 | r >> 3;
    else if constexpr (L == RGB565)
        return (b >> 3) << 11 | (g >> 2) << 5 | r >> 3;
    else if constexpr (L == BGR555)
        return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    else if constexpr (L == BGR565)
        return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    else if constexpr (L == RGB888)
        return rgb;
    else
        return swap_red_blue(rgb);
}

// 2-byte layouts expand by shifts alone: the lowest channel gets zero low bits, the other
// two the top bits of the channel below them.
template <int L> uint32_t unpack(uint32_t p) {
    // The masks cut off bits of higher fields that the shifts leave above bit 7. The RGB555 pixel
    // 0x7FFF gives red 0xF8 but green and blue 0xFF, so white comes back as 0xFFFFF8.
    auto rgb = [](uint32_t r, uint32_t g, uint32_t b) {
        return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
    };
    if constexpr (L == RGB555)
        return rgb((p & 0x1F) << 3, p >> 2, p >> 7);
    else if constexpr (L == RGB565)
        return rgb((p & 0x1F) << 3, p >> 3, p >> 8);
    else if constexpr (L == BGR555)
        return rgb(p >> 7, p >> 2, (p & 0x1F) << 3);
    else if constexpr (L == BGR565)
        return rgb(p >> 8, p >> 3, (p & 0x1F) << 3);
    else if constexpr (L == RGB888)
        return p;
    else
        return swap_red_blue(p);
}

// K < 0 is the shadow: every channel halved. Tint K adds the top bit of the channels it
// selects, which the halving has cleared, so nothing carries between channels.
template <int L, int K> uint32_t shade(uint32_t p) {
    constexpr LayoutBits t = LAYOUT_BITS[L];
    // In RGB565, 0xFFFF halves to 0x7BEF, and tint 4 then adds 0x0010 for 0x7BFF. Tint 0 adds
    // nothing and equals the shadow. The fourth byte of a 4-byte pixel comes out as zero.
    uint32_t v = (p >> 1) & t.half;
    if constexpr (K >= 0) v += ((K & 1) ? t.blue : 0) + ((K & 2) ? t.green : 0) + ((K & 4) ? t.red : 0);
    return v;
}

using ColourRoutine = uint32_t (*)(uint32_t);

// Per format: pack, unpack, shadow, tints 0 to 7 (effect code - 0xED picks the entry).
struct ColourRoutines {
    ColourRoutine entry[11];
};

// The order of this list is fixed by ENTRY_PACK, ENTRY_UNPACK and EFFECT_ENTRY_BASE: moving an
// item changes which routine an effect code reaches.
template <int L> constexpr ColourRoutines routines_of() {
    return {{pack<L>, unpack<L>, shade<L, -1>, shade<L, 0>, shade<L, 1>, shade<L, 2>, shade<L, 3>,
             shade<L, 4>, shade<L, 5>, shade<L, 6>, shade<L, 7>}};
}

// set_format indexes this by Layout, so its order has to match the enum as well.
constexpr ColourRoutines ROUTINES[6] = {routines_of<RGB555>(), routines_of<RGB565>(), routines_of<BGR555>(),
                                        routines_of<BGR565>(), routines_of<RGB888>(), routines_of<BGR888>()};

constexpr uint32_t ENTRY_PACK = 0, ENTRY_UNPACK = 1;
// Effect codes map to the table by subtraction: 0xEF - 0xED = 2 is the shadow, 0xF0 gives 3, tint
// 0, and 0xF7 gives 10, the last entry, tint 7.
constexpr int32_t FIRST_EFFECT = 0xEF, LAST_EFFECT = 0xF7, EFFECT_ENTRY_BASE = 0xED;
// Sprite codes from here up are transparent runs; a code below it stands for exactly one pixel.
constexpr uint32_t FIRST_RUN = 0xF8;

struct FormatRow {
    Layout layout;
    int32_t bytes;
};

// Total over its input: a code without a case of its own is taken as 4-byte BGR888, so set_format
// never fails.
FormatRow row_of(PixelFormat code) {
    switch (code) {
    case 0:
        return {RGB555, 2};
    case 1:
        return {RGB565, 2};
    case 2:
        return {BGR555, 2};
    case 3:
        return {BGR565, 2};
    case 4:
        return {RGB888, 3};
    case 5:
        return {BGR888, 3};
    case 6:
    case 10:
        return {RGB888, 4};
    default:
        return {BGR888, 4};
    }
}

PixelFormat current_format = 0;
int32_t current_bytes = 0;
// set_format refills just the array that belongs to the depth it sets; the other keeps its earlier
// contents. Ghost and shaded drawing read masks16 whatever the depth, so they need a 2-byte format
// to be the current one.
uint16_t masks16[9] = {};
uint32_t masks32[9] = {};
// Code 0's routines until a format is set, so an early pack is harmless.
const ColourRoutines* routines = &ROUTINES[RGB555];
uint32_t stored_pair[2] = {};

// The depth the dispatching routines draw in: 3 or 4 as set, 2 for anything else.
int current_depth() {
    return current_bytes == 3 || current_bytes == 4 ? current_bytes : 2;
}

// n is not checked here and must be 0 to 8; fade_rect clamps it before it gets this far.
template <int B> inline uint32_t mask_of(int32_t n) {
    return B == 2 ? masks16[n] : masks32[n];
}

// Recolours the pixel already at p. The routine comes from the current format but B from the
// caller, so the two must agree. code must be 0xEF to 0xF7, or the index leaves the table.
template <int B> inline void effect(uint8_t* p, uint32_t code) {
    store<B>(p, routines->entry[code - EFFECT_ENTRY_BASE](load<B>(p)));
}

// ---- Rectangles

template <int B>
void fill_t(uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    // Leaving early is needed, not just quicker: a negative width cast to size_t would turn into a
    // huge byte count.
    if (x2 < x1 || y2 < y1) return;
    uint8_t* first = pixel_at(base, pitch, x1, y1, B);
    const size_t row_bytes = size_t(x2 - x1 + 1) * B;
    for (size_t i = 0; i < row_bytes; i += B)
        store<B>(first + i, colour);
    // The other rows are block copies of the first.
    for (int32_t y = y1 + 1; y <= y2; ++y)
        std::memcpy(first + ptrdiff_t(y - y1) * pitch, first, row_bytes);
}

// Moves each pixel towards the colour: pixel / 2^n + colour - colour / 2^n for each channel. With
// n = 0 the pixel's channels stay as they are, with n = 8 the colour replaces them. For an 8-bit
// channel of 100, colour 200 and n = 1 the result is 50 + 200 - 100 = 150.
template <int B>
void fade_t(uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n,
            uint32_t colour) {
    const uint32_t m = mask_of<B>(n);
    // The colour's share is the same for the whole rectangle, so it is worked out once. For a
    // packed colour the two shares of a channel never add up to more than its maximum, so no carry
    // reaches the next channel.
    const uint32_t add = colour - ((colour >> n) & m);
    for (int32_t y = y1; y <= y2; ++y) {
        uint8_t* p = pixel_at(base, pitch, x1, y, B);
        for (int32_t x = x1; x <= x2; ++x, p += B)
            store<B>(p, ((load<B>(p) >> n) & m) + add);
    }
}

template <int B>
void line_t(uint8_t* base, int32_t pitch, int32_t width, int32_t height, int32_t x1, int32_t y1, int32_t x2,
            int32_t y2, uint32_t colour) {
    // 64 bits, so that end points far outside the surface overflow neither the differences nor the
    // address sum.
    int64_t x = x1, y = y1;
    auto plot = [&]() {
        // Each point is tested by itself and the walk starts at the true end point, so a line that
        // is partly outside keeps its slope. The steps outside are still walked, just not drawn.
        if (x >= 0 && x < width && y >= 0 && y < height) store<B>(base + y * pitch + x * B, colour);
    };
    const int64_t dx = x2 >= x1 ? int64_t(x2) - x1 : int64_t(x1) - x2;
    const int64_t dy = y2 >= y1 ? int64_t(y2) - y1 : int64_t(y1) - y2;
    const int64_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    // The error starts at zero and the minor axis steps once it reaches the major length, so the
    // walk ends exactly on (x2, y2). From (0,0) to (4,2), e goes 2, 4 (back to 0, y steps), 2, 4
    // (again), plotting (1,0), (2,1), (3,1), (4,2) after the start.
    int64_t e = 0;
    plot();
    if (dy < dx) {
        for (int64_t i = 0; i < dx; ++i) {
            x += sx;
            e += dy;
            if (e >= dx) {
                e -= dx;
                y += sy;
            }
            plot();
        }
    } else {
        // Exact diagonals land here too and step both ways each time. When both ends are the same
        // point the loop does not run and the plot above is the whole line.
        for (int64_t i = 0; i < dy; ++i) {
            y += sy;
            e += dx;
            if (e >= dy) {
                e -= dy;
                x += sx;
            }
            plot();
        }
    }
}

// Writes the layout that native_t reads back: width and height in 2 bytes each, then the rows
// without padding. out must have room for 4 + w * h * B bytes.
template <int B>
void grab_t(const uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
            uint8_t* out) {
    // A reversed rectangle still produces a valid bitmap, a 0 by 0 header with no pixels after it.
    const bool empty = x2 < x1 || y2 < y1;
    const int32_t w = empty ? 0 : x2 - x1 + 1, h = empty ? 0 : y2 - y1 + 1;
    store<2>(out, uint32_t(w));
    store<2>(out + 2, uint32_t(h));
    uint8_t* d = out + 4;
    for (int32_t j = 0; j < h; ++j, d += size_t(w) * B)
        std::memcpy(d, pixel_at(base, pitch, x1, y1 + j, B), size_t(w) * B);
}

// x and y place the bitmap's own corner, not the part's, so a part lands where a whole draw would
// put it: with x = 100 and sx1 = 5 the first column written is 105.
template <int B>
void native_t(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap, int32_t sx1,
              int32_t sy1, int32_t sx2, int32_t sy2) {
    if (sx2 < sx1 || sy2 < sy1) return;
    // The full bitmap width is the row stride in the data, also when a narrower part is drawn.
    const int32_t w = read16(bitmap);
    const uint8_t* data = bitmap + 4;
    for (int32_t j = sy1; j <= sy2; ++j)
        std::memcpy(pixel_at(base, pitch, x + sx1, y + j, B), data + (ptrdiff_t(j) * w + sx1) * B,
                    size_t(sx2 - sx1 + 1) * B);
}

template <int B>
void copy_t(uint8_t* dest, int32_t dest_pitch, const uint8_t* src, int32_t src_pitch, int32_t x1, int32_t y1,
            int32_t x2, int32_t y2) {
    if (x2 < x1 || y2 < y1) return;
    // One set of coordinates serves both surfaces. memmove stays defined when dest and src are the
    // same memory, where memcpy would not be.
    for (int32_t y = y1; y <= y2; ++y)
        std::memmove(pixel_at(dest, dest_pitch, x1, y, B), pixel_at(src, src_pitch, x1, y, B),
                     size_t(x2 - x1 + 1) * B);
}

// dx and dy are the top left corner of the target, not a distance to move by.
template <int B>
void move_t(uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx,
            int32_t dy) {
    if (x2 < x1 || y2 < y1) return;
    uint8_t* from = pixel_at(base, pitch, x1, y1, B);
    uint8_t* to = pixel_at(base, pitch, dx, dy, B);
    if (from == to) return;
    const size_t row_bytes = size_t(x2 - x1 + 1) * B;
    const int32_t rows = y2 - y1 + 1;
    // Rows in the order that never overwrites a row still to be read; within a row the
    // block move takes care of the overlap.
    if (from > to) {
        // Moving rows 10 to 19 up to row 8, the third step overwrites row 10, which the first step
        // has already read. Walking upwards would destroy rows before they were copied.
        for (int32_t j = 0; j < rows; ++j)
            std::memmove(to + ptrdiff_t(j) * pitch, from + ptrdiff_t(j) * pitch, row_bytes);
    } else {
        // Moving down, the last row goes first for the same reason. A move within the same rows
        // may take either order, as each memmove handles its own row.
        for (int32_t j = rows - 1; j >= 0; --j)
            std::memmove(to + ptrdiff_t(j) * pitch, from + ptrdiff_t(j) * pitch, row_bytes);
    }
}

// The mask is an indexed bitmap. Where it holds 0xFF the pixel is taken from src at the same
// surface position; any other index paints that palette colour instead. Every pixel under the mask
// is written.
template <int B>
void copy_masked_t(uint8_t* dest, int32_t dest_pitch, const uint8_t* src, int32_t src_pitch, int32_t x,
                   int32_t y, const uint8_t* mask, const void* palette) {
    const int32_t w = read16(mask), h = read16(mask + 2);
    const uint8_t* m = mask + 4;
    for (int32_t j = 0; j < h; ++j) {
        uint8_t* d = pixel_at(dest, dest_pitch, x, y + j, B);
        const uint8_t* s = pixel_at(src, src_pitch, x, y + j, B);
        for (int32_t i = 0; i < w; ++i, ++m, d += B, s += B)
            store<B>(d, *m == 0xFF ? load<B>(s) : palette_entry<B>(palette, *m));
    }
}

// ---- Bitmaps whose pixels map one to one onto the surface

// Calls op(destination, bitmap pixel) for every pixel of the part (sx1..sx2, sy1..sy2) of a
// bitmap with Size-byte pixels, drawn in place. Mirrored, surface column x + c takes bitmap
// column W - 1 - c and each row is walked right to left.
template <int B, int Size, class Op>
void each_pixel(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap, int32_t sx1,
                int32_t sy1, int32_t sx2, int32_t sy2, bool mirrored, Op op) {
    // The part is given in columns as drawn, not as stored. For a bitmap 10 wide, mirrored, with
    // the part 2 to 4, the walk starts at surface column x + 4 with bitmap column 10 - 1 - 4 = 5
    // and ends at x + 2 with column 7.
    if (sx2 < sx1 || sy2 < sy1) return;
    const int32_t w = read16(bitmap);
    const ptrdiff_t step = mirrored ? -B : B;
    for (int32_t j = sy1; j <= sy2; ++j) {
        uint8_t* d = pixel_at(base, pitch, x + (mirrored ? sx2 : sx1), y + j, B);
        const uint8_t* s = bitmap + 4 + (ptrdiff_t(j) * w + (mirrored ? w - 1 - sx2 : sx1)) * Size;
        for (int32_t c = sx1; c <= sx2; ++c, d += step, s += Size)
            op(d, s);
    }
}

// The whole bitmap when part is null, else the part rectangle it holds.
template <int B, int Size, class Op>
void each_pixel(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                const int32_t* part, bool mirrored, Op op) {
    if (part)
        each_pixel<B, Size>(base, pitch, x, y, bitmap, part[0], part[1], part[2], part[3], mirrored, op);
    else
        each_pixel<B, Size>(base, pitch, x, y, bitmap, 0, 0, read16(bitmap) - 1, read16(bitmap + 2) - 1,
                            mirrored, op);
}

// The eight public indexed draws all end here. keyed makes index 0xFF transparent; without it 0xFF
// is looked up in the palette like any other index, which then needs all 256 entries.
void indexed(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
             const int32_t* part, const void* palette, bool keyed, bool mirrored) {
    by_depth(bytes, [&](auto depth) {
        constexpr int B = decltype(depth)::value;
        each_pixel<B, 1>(base, pitch, x, y, bitmap, part, mirrored,
                         [palette, keyed](uint8_t* d, const uint8_t* s) {
                             // Leaving the lambda skips this pixel alone; each_pixel still
                             // advances both pointers.
                             if (keyed && *s == 0xFF) return;
                             store<B>(d, palette_entry<B>(palette, *s));
                         });
    });
}

// Fixed at 2-byte pixels. The stored pixels are already in the surface's format, so no palette is
// involved and the value 0 is the transparent one.
void native_keyed(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                  const int32_t* part) {
    each_pixel<2, 2>(base, pitch, x, y, bitmap, part, false, [](uint8_t* d, const uint8_t* s) {
        if (load<2>(s) != 0) store<2>(d, load<2>(s));
    });
}

// Shaded entries: index in the low byte, level in the high byte (x2: halved).
void shaded(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap, const int32_t* part,
            const uint16_t* table, bool x2, bool mirrored) {
    each_pixel<2, 2>(base, pitch, x, y, bitmap, part, mirrored, [table, x2](uint8_t* d, const uint8_t* s) {
        const uint32_t index = s[0];
        // The cap keeps the table row within 0 to 8, so the table needs 9 * 256 entries. With x2 a
        // level of 5 gives row 2, and 16 or more gives row 8.
        const uint32_t n = std::min<uint32_t>(x2 ? s[1] >> 1 : s[1], 8);
        // Row n of the table supplies the bitmap's share and the surface adds its own channels
        // divided by 2^n. The entries must leave room for that share, or the sum carries into the
        // next channel. At n = 8 the mask is 0 and the entry replaces the pixel.
        store<2>(d, table[n * 256 + index] + ((load<2>(d) >> n) & masks16[n]));
    });
}

// With stencil set, clear bits leave the surface alone and background is not used.
template <int B>
void mono_t(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap, uint32_t foreground,
            uint32_t background, bool stencil) {
    const int32_t w = read16(bitmap), h = read16(bitmap + 2);
    const uint8_t* bits = bitmap + 4;
    size_t k = 0; // the bits run on across rows
    for (int32_t j = 0; j < h; ++j) {
        uint8_t* d = pixel_at(base, pitch, x, y + j, B);
        for (int32_t i = 0; i < w; ++i, ++k, d += B) {
            // The lowest bit of each byte comes first, and a row does not start on a new byte: in
            // a bitmap 10 wide, the first pixel of the second row is k = 10, bit 2 of byte 1.
            if (bits[k >> 3] >> (k & 7) & 1)
                store<B>(d, foreground);
            else if (!stencil)
                store<B>(d, background);
        }
    }
}

// ---- Run-length sprites

inline int32_t run_length(const uint8_t* s) {
    // Short runs fit in one byte: 0xFF is 1 pixel, 0xFD is 3 and 0xF9 is 7. 0xF8 takes its length,
    // 0 to 255, from the next byte.
    return s[0] == FIRST_RUN ? s[1] : 256 - s[0];
}
inline int32_t run_bytes(const uint8_t* s) {
    return s[0] == FIRST_RUN ? 2 : 1;
}

// What a draw does with one code below 0xF8 at its destination.
template <int B> struct OpaqueInk {
    // Codes below 0xEF are palette indexes. The rest recolour the pixel underneath, so what was
    // drawn before the sprite decides the result.
    const void* palette;
    void operator()(uint8_t* d, uint32_t code) const {
        if (code < uint32_t(FIRST_EFFECT))
            store<B>(d, palette_entry<B>(palette, code));
        else
            effect<B>(d, code);
    }
};

// An even blend for 2-byte pixels: half the palette colour plus half the surface. Masking both
// halves before the sum keeps carries out of the neighbouring channels. Effect codes leave the
// surface untouched.
struct GhostInk {
    const void* palette;
    uint32_t half;
    void operator()(uint8_t* d, uint32_t code) const {
        if (code >= uint32_t(FIRST_EFFECT)) return;
        store<2>(d, ((palette_entry<2>(palette, code) >> 1) & half) + ((load<2>(d) >> 1) & half));
    }
};

// Writes single bytes. Effect codes are looked up like any other, so the table must cover the
// codes 0 to 0xF7.
struct RemapInk {
    const uint8_t* table;
    void operator()(uint8_t* d, uint32_t code) const { *d = table[code]; }
};

// A whole sprite. Pixel codes are drawn in stretches up to the row's end; a run that
// reaches the end of its row passes the rows it covers in one step and goes on at its
// overflow in the row where it ends.
template <int B, bool Mirrored, class Ink>
void sprite_whole(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* sprite, Ink ink) {
    const int32_t w = read16(sprite), h = read16(sprite + 2);
    // A zero width must not get further, because the overflow of a run is divided by w below.
    if (w == 0 || h == 0) return;
    constexpr ptrdiff_t step = Mirrored ? -B : B;
    const uint8_t* s = sprite + 4;
    // Mirrored, the first code of a row goes to its rightmost column and the walk runs left.
    uint8_t* row = pixel_at(base, pitch, Mirrored ? x + w - 1 : x, y, B);
    uint8_t* d = row;
    int32_t rows_left = h, room = w;
    for (;;) {
        uint32_t code = *s;
        if (code < FIRST_RUN) {
            const uint8_t* row_end = s + room; // no stretch of pixels goes past the row
            do {
                ink(d, code);
                d += step;
            } while (++s != row_end && (code = *s) < FIRST_RUN);
            // At the row's end the loop stops without reading the next code, so after the last
            // pixel of the last row nothing beyond the data is touched.
            room = int32_t(row_end - s);
            if (room == 0) {
                if (--rows_left == 0) return;
                row += pitch;
                d = row;
                room = w;
            }
            continue;
        }
        const int32_t len = run_length(s);
        s += run_bytes(s);
        if (len < room) {
            d += step * len;
            room -= len;
            continue;
        }
        const int32_t overflow = len - room;
        // With w = 10, 4 columns left in the row and a run of 17, the overflow is 13: it finishes
        // this row, covers one whole row, so rows = 2, and drawing resumes at column 3 with 7
        // columns left.
        const int32_t rows = 1 + overflow / w; // the row it ends plus the whole rows it covers
        // The run reaches the end of the sprite, so there is nothing more to draw.
        if (rows >= rows_left) return;
        rows_left -= rows;
        row += ptrdiff_t(rows) * pitch;
        d = row + step * (overflow % w);
        room = w - overflow % w;
    }
}

// A part: the walker passes what lies outside the visible columns, also when a run
// straddles the edges, and each visible row decodes only its own pixels.
template <int B, class Ink>
void sprite_part(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* sprite, int32_t sx1,
                 int32_t sy1, int32_t sx2, int32_t sy2, bool mirrored, Ink ink) {
    if (sx2 < sx1 || sy2 < sy1) return;
    const int32_t w = read16(sprite);
    const int32_t visible = sx2 - sx1 + 1;
    const ptrdiff_t step = mirrored ? -B : B;
    const uint8_t* s = sprite + 4;
    int32_t c = 0;
    // Runs may cross row ends, so a row's start cannot be computed and the codes have to be walked
    // from the beginning. Mirrored, the stored columns that come before the visible ones are those
    // right of sx2, w - 1 - sx2 of them.
    PixelOps::sprite_skip(s, c, sy1 * w + (mirrored ? w - 1 - sx2 : sx1));
    uint8_t* row = pixel_at(base, pitch, x + (mirrored ? sx2 : sx1), y + sy1, B);
    for (int32_t j = sy1;; ++j, row += pitch) {
        // Restarting from row each time keeps d independent of how the previous row ended, as a
        // row closed by a run leaves d short of the edge.
        uint8_t* d = row;
        int32_t room = visible;
        const uint8_t* ending_run = nullptr; // the run that ended the row, read with ending_count
        int32_t ending_count = 0;
        while (room > 0) {
            const uint32_t code = *s;
            if (code < FIRST_RUN) {
                ++s;
                ink(d, code);
                d += step;
                --room;
                continue;
            }
            // c is how much of this run is already used up; it is nonzero only while s stands on a
            // run code, and so the pixel branch above can ignore it.
            const int32_t len = run_length(s) - c;
            if (len >= room) {
                // The run covers the rest of the visible row, so s stays on it and the skip below
                // consumes its pixels.
                ending_run = s;
                ending_count = c;
                break;
            }
            s += run_bytes(s);
            c = 0;
            d += step * len;
            room -= len;
        }
        // Returning before the skip means no codes after the last visible row are read.
        if (j == sy2) return;
        if (ending_run) {
            s = ending_run;
            c = ending_count;
            // The position is still where the run began, so what was not drawn in this row must be
            // passed as well as the columns outside. With w = 10, 4 visible and 1 still open, that
            // is 10 - 3 = 7: the open one plus 6 outside.
            PixelOps::sprite_skip(s, c, w - (visible - room));
        } else {
            PixelOps::sprite_skip(s, c, w - visible);
        }
    }
}

// Whole sprites take the version with the direction compiled in and skip whole rows at once; parts
// go through the walker, which handles the direction at run time.
template <int B, class Ink>
void sprite(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* sprite, const int32_t* part,
            bool mirrored, Ink ink) {
    if (part)
        sprite_part<B>(base, pitch, x, y, sprite, part[0], part[1], part[2], part[3], mirrored, ink);
    else
        (mirrored ? sprite_whole<B, true, Ink> : sprite_whole<B, false, Ink>)(base, pitch, x, y, sprite, ink);
}

// The parameter is called image because one named sprite would hide the template called inside.
void sprite_opaque(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* image,
                   const int32_t* part, bool mirrored, const void* palette) {
    by_depth(bytes, [&](auto depth) {
        constexpr int B = decltype(depth)::value;
        sprite<B>(base, pitch, x, y, image, part, mirrored, OpaqueInk<B>{palette});
    });
}

void sprite_ghost(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* image,
                  const int32_t* part, bool mirrored, const void* palette) {
    // The halving mask is read on each draw, so it follows the latest set_format.
    sprite<2>(base, pitch, x, y, image, part, mirrored, GhostInk{palette, masks16[1]});
}

// ---- Brightness

constexpr int32_t LEVELS = 65, LEVEL_ZERO = 32;

// All tables are zero until they are built, and brightening through them then gives black. 2-byte
// formats fill fields and the others fill channel; the set that is not built keeps its old values.
struct BrightnessTables {
    PixelFormat code = 0;
    // 2-byte formats: the low, middle and high 5-bit fields, each entry at its field's place.
    uint16_t fields[3][LEVELS][32] = {};
    int32_t middle_shift = 5, high_shift = 10; // of the format the field tables were built for
    uint8_t channel[LEVELS][256] = {};
};
BrightnessTables brightness;

// Below zero v is scaled towards 0, above zero it is mixed towards max, in steps of 1/32. For v =
// 100 and max = 255, level -16 gives 50, level 16 gives (1600 + 4080) >> 5 = 177, level 0 gives
// 100, and the ends give 0 and 255.
int32_t curve(int32_t level, int32_t v, int32_t max) {
    return level <= 0 ? (v * (32 + level)) >> 5 : (v * (32 - level) + level * max) >> 5;
}

// Levels beyond the ends saturate: -40 uses row 0 and 50 uses row 64, while 0 is row 32.
int32_t level_row(int32_t level) {
    return std::clamp(level, -LEVEL_ZERO, LEVEL_ZERO) + LEVEL_ZERO;
}

// Every pixel of the source rectangle brightened into the same rectangle of the destination
// (the same surface in place). 2-byte pixels: each 5-bit field through its table, split as
// the format the tables were built for. Wider pixels: bytes 0 to 2 through the byte table,
// the fourth byte copied.
template <int B>
void brighten_t(uint8_t* dest, int32_t dest_pitch, const uint8_t* src, int32_t src_pitch, int32_t x1,
                int32_t y1, int32_t x2, int32_t y2, int32_t level) {
    // All table pointers and shifts are fetched once for the rectangle, as the level is the same
    // for each of its pixels.
    const int32_t r = level_row(level);
    const uint16_t* low = brightness.fields[0][r];
    const uint16_t* mid = brightness.fields[1][r];
    const uint16_t* high = brightness.fields[2][r];
    const int32_t mid_shift = brightness.middle_shift, high_shift = brightness.high_shift;
    const uint8_t* t = brightness.channel[r];
    for (int32_t y = y1; y <= y2; ++y) {
        uint8_t* d = pixel_at(dest, dest_pitch, x1, y, B);
        const uint8_t* s = pixel_at(src, src_pitch, x1, y, B);
        for (int32_t x = x1; x <= x2; ++x, d += B, s += B) {
            if constexpr (B == 2) {
                const uint32_t p = load<2>(s);
                // The entries already sit at their field's place, so three lookups and two ORs
                // make the pixel. With a 6-bit green the middle shift is 6, so bit 5 is not looked
                // up and comes out clear, even at level 0.
                store<2>(d, low[p & 31] | mid[p >> mid_shift & 31] | high[p >> high_shift & 31]);
            } else if constexpr (B == 4) {
                // The pixel read and written whole: byte by byte, every write could be to the
                // table or to the next source byte, and each byte was read again after it.
                const uint32_t p = load<4>(s);
                store<4>(d, uint32_t(t[p & 0xFF]) | uint32_t(t[p >> 8 & 0xFF]) << 8 |
                                uint32_t(t[p >> 16 & 0xFF]) << 16 | (p & 0xFF000000u));
            } else {
                // In place each byte is read before it is overwritten, and no later step needs its
                // old value.
                d[0] = t[s[0]];
                d[1] = t[s[1]];
                d[2] = t[s[2]];
            }
        }
    }
}

// ---- Isometric tiles

// Tile row r = 2k + b starts at (x + off - 2k, y + k + b), its pixel i one column right
// per pixel and one row down per pair. Clipped, only the pixels inside the clip rectangle.
template <int B>
void tile_t(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* tile, const int32_t* clip,
            const void* palette) {
    const int32_t w = read16(tile), h = read16(tile + 2);
    // Shifts the first rows right so that the last pair of rows starts at x itself. With h = 4,
    // off is 2: rows 0 and 1 start at x + 2, rows 2 and 3 at x.
    const int32_t off = 2 * ((h - 1) / 2);
    for (int32_t r = 0; r < h; ++r) {
        const int32_t k = r / 2, b = r % 2;
        int32_t lo = 0, hi = w;
        // The clip rectangle is relative to x and y, like the part rectangles of bitmaps, not in
        // surface coordinates.
        if (clip) {
            // Solves the pixel position for i: off - 2k + i must reach the left edge and k + b + i
            // / 2 the top one. For row 0 with off = 2 and a clip starting at (3, 1), the limits
            // are 1 and 2, so drawing starts at pixel 2, at column 4, row 1.
            lo = std::max({clip[0] - off + 2 * k, 2 * (clip[1] - k - b), 0});
            // The same for the right and bottom edges, with one added because hi is exclusive.
            // When hi ends up at or below lo the row draws nothing.
            hi = std::min({clip[2] - off + 2 * k + 1, 2 * (clip[3] - k - b + 1), w});
        }
        const uint8_t* s = tile + 4 + ptrdiff_t(r) * w;
        for (int32_t i = lo; i < hi; ++i)
            store<B>(pixel_at(base, pitch, x + off - 2 * k + i, y + k + b + i / 2, B),
                     palette_entry<B>(palette, s[i]));
    }
}
} // namespace

// ---- Formats and colours

void PixelOps::set_format(PixelFormat code) {
    // Switches the colour routines, depth and masks together. The brightness tables are not
    // touched, so after a change of format they have to be rebuilt before the next brightening.
    current_format = code;
    const FormatRow row = row_of(code);
    routines = &ROUTINES[row.layout];
    current_bytes = row.bytes;
    if (row.bytes == 2)
        std::copy_n(row.layout == RGB565 || row.layout == BGR565 ? MASKS_565 : MASKS_555, 9, masks16);
    else
        std::copy_n(MASKS_888, 9, masks32);
}

PixelFormat PixelOps::get_format() {
    return current_format;
}

int32_t PixelOps::get_bytes_per_pixel() {
    return current_bytes;
}

uint16_t PixelOps::get_mask16(int32_t n) {
    // Outside 0 to 8 the answer is 0, the same as the mask of a channel that has been shifted away
    // completely.
    return n >= 0 && n <= 8 ? masks16[n] : 0;
}

uint32_t PixelOps::get_mask32(int32_t n) {
    return n >= 0 && n <= 8 ? masks32[n] : 0;
}

uint32_t PixelOps::pack_rgb(uint32_t rgb) {
    return routines->entry[ENTRY_PACK](rgb);
}

uint32_t PixelOps::unpack_rgb(uint32_t pixel) {
    return routines->entry[ENTRY_UNPACK](pixel);
}

void PixelOps::apply_effect(int bytes, uint8_t* address, int32_t code) {
    // The range check keeps the routine lookup inside its table; palette indexes and run codes are
    // ignored.
    if (code < FIRST_EFFECT || code > LAST_EFFECT) return;
    by_depth(bytes, [&](auto b) { effect<b()>(address, uint32_t(code)); });
}

// Holds two values for the callers; nothing else here reads them, so setting a pair has no effect
// on drawing.
void PixelOps::set_pair(uint32_t a, uint32_t b) {
    stored_pair[0] = a;
    stored_pair[1] = b;
}

void PixelOps::get_pair(uint32_t* out) {
    out[0] = stored_pair[0];
    out[1] = stored_pair[1];
}

// ---- Rectangles, lines and native bitmaps

void PixelOps::fill_rect(uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         uint32_t colour) {
    by_depth(current_depth(), [&](auto b) { fill_t<b()>(base, pitch, x1, y1, x2, y2, colour); });
}

void PixelOps::fade_rect(uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t n, uint32_t colour) {
    // Clamping protects the mask lookup and limits the shift: anything above 8 acts as a solid
    // fill.
    n = std::clamp(n, 0, 8);
    by_depth(current_depth(), [&](auto b) { fade_t<b()>(base, pitch, x1, y1, x2, y2, n, colour); });
}

void PixelOps::draw_line(uint8_t* base, int32_t pitch, int32_t width, int32_t height, int32_t x1, int32_t y1,
                         int32_t x2, int32_t y2, uint32_t colour) {
    // Dispatches on the current format's depth instead of taking one from the caller, so the
    // colour should have been packed for that same format.
    switch (current_bytes) {
    case 1:
        line_t<1>(base, pitch, width, height, x1, y1, x2, y2, colour);
        break;
    case 2:
        line_t<2>(base, pitch, width, height, x1, y1, x2, y2, colour);
        break;
    case 3:
        line_t<3>(base, pitch, width, height, x1, y1, x2, y2, colour);
        break;
    default:
        line_t<4>(base, pitch, width, height, x1, y1, x2, y2, colour);
        break;
    }
}

void PixelOps::grab_rect(int bytes, const uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, uint8_t* out) {
    by_depth(bytes, [&](auto b) { grab_t<b()>(base, pitch, x1, y1, x2, y2, out); });
}

void PixelOps::put_native(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                          const uint8_t* bitmap) {
    // The full size as an inclusive range. An empty bitmap gives an end of -1, which native_t
    // rejects.
    const int32_t w = read16(bitmap), h = read16(bitmap + 2);
    by_depth(bytes, [&](auto b) { native_t<b()>(base, pitch, x, y, bitmap, 0, 0, w - 1, h - 1); });
}

void PixelOps::put_native_part(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                               const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2) {
    by_depth(bytes, [&](auto b) { native_t<b()>(base, pitch, x, y, bitmap, sx1, sy1, sx2, sy2); });
}

void PixelOps::put_native_keyed(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap) {
    native_keyed(base, pitch, x, y, bitmap, nullptr);
}

void PixelOps::put_native_keyed_part(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                     const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                     int32_t sy2) {
    const int32_t part[4] = {sx1, sy1, sx2, sy2};
    native_keyed(base, pitch, x, y, bitmap, part);
}

void PixelOps::move_rect(int bytes, uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, int32_t dx, int32_t dy) {
    // Other depths, 3 bytes included, move nothing.
    if (bytes == 2)
        move_t<2>(base, pitch, x1, y1, x2, y2, dx, dy);
    else if (bytes == 4)
        move_t<4>(base, pitch, x1, y1, x2, y2, dx, dy);
}

void PixelOps::copy_rect(int bytes, uint8_t* dest, int32_t dest_pitch, const uint8_t* src, int32_t src_pitch,
                         int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    by_depth(bytes, [&](auto b) { copy_t<b()>(dest, dest_pitch, src, src_pitch, x1, y1, x2, y2); });
}

void PixelOps::copy_rect_masked(int bytes, uint8_t* dest, int32_t dest_pitch, const uint8_t* src,
                                int32_t src_pitch, int32_t x, int32_t y, const uint8_t* mask,
                                const void* palette) {
    by_depth(bytes,
             [&](auto b) { copy_masked_t<b()>(dest, dest_pitch, src, src_pitch, x, y, mask, palette); });
}

// ---- Palettized and one-bit bitmaps

void PixelOps::put_indexed(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                           const uint8_t* bitmap, const void* palette) {
    // The two flags that end these calls are keyed and then mirrored.
    indexed(bytes, base, pitch, x, y, bitmap, nullptr, palette, false, false);
}

void PixelOps::put_indexed_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                    const uint8_t* bitmap, const void* palette) {
    indexed(bytes, base, pitch, x, y, bitmap, nullptr, palette, false, true);
}

void PixelOps::put_indexed_part(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2,
                                const void* palette) {
    // The order sx1, sy1, sx2, sy2 is what each_pixel and sprite unpack by position; both ends are
    // inclusive.
    const int32_t part[4] = {sx1, sy1, sx2, sy2};
    indexed(bytes, base, pitch, x, y, bitmap, part, palette, false, false);
}

void PixelOps::put_indexed_part_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                         const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                         int32_t sy2, const void* palette) {
    const int32_t part[4] = {sx1, sy1, sx2, sy2};
    indexed(bytes, base, pitch, x, y, bitmap, part, palette, false, true);
}

void PixelOps::put_indexed_keyed(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                 const uint8_t* bitmap, const void* palette) {
    indexed(bytes, base, pitch, x, y, bitmap, nullptr, palette, true, false);
}

void PixelOps::put_indexed_keyed_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                          const uint8_t* bitmap, const void* palette) {
    indexed(bytes, base, pitch, x, y, bitmap, nullptr, palette, true, true);
}

void PixelOps::put_indexed_keyed_part(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                      const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                      int32_t sy2, const void* palette) {
    const int32_t part[4] = {sx1, sy1, sx2, sy2};
    indexed(bytes, base, pitch, x, y, bitmap, part, palette, true, false);
}

void PixelOps::put_indexed_keyed_part_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                               const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                               int32_t sy2, const void* palette) {
    const int32_t part[4] = {sx1, sy1, sx2, sy2};
    indexed(bytes, base, pitch, x, y, bitmap, part, palette, true, true);
}

void PixelOps::put_mono(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                        uint32_t foreground, uint32_t background) {
    by_depth(bytes, [&](auto b) { mono_t<b()>(base, pitch, x, y, bitmap, foreground, background, false); });
}

void PixelOps::put_mono_stencil(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                const uint8_t* bitmap, uint32_t colour) {
    // The 0 is a filler for the background, which a stencil draw never writes.
    by_depth(bytes, [&](auto b) { mono_t<b()>(base, pitch, x, y, bitmap, colour, 0, true); });
}

// ---- Run-length sprites

void PixelOps::put_sprite(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                          const uint8_t* sprite, const void* palette) {
    // Effect codes in the sprite go through the current format's routines, so bytes has to match
    // the format given to set_format.
    sprite_opaque(bytes, base, pitch, x, y, sprite, nullptr, false, palette);
}

void PixelOps::put_sprite_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                   const uint8_t* sprite, const void* palette) {
    sprite_opaque(bytes, base, pitch, x, y, sprite, nullptr, true, palette);
}

void PixelOps::put_sprite_part(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                               const uint8_t* sprite, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2,
                               const void* palette) {
    const int32_t part[4] = {sx1, sy1, sx2, sy2};
    sprite_opaque(bytes, base, pitch, x, y, sprite, part, false, palette);
}

void PixelOps::put_sprite_part_mirrored(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                        const uint8_t* sprite, int32_t sx1, int32_t sy1, int32_t sx2,
                                        int32_t sy2, const void* palette) {
    const int32_t part[4] = {sx1, sy1, sx2, sy2};
    sprite_opaque(bytes, base, pitch, x, y, sprite, part, true, palette);
}

void PixelOps::put_sprite_ghost(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* sprite,
                                const void* palette) {
    // Takes no depth: ghosts read 2-byte palette entries and write 2-byte pixels.
    sprite_ghost(base, pitch, x, y, sprite, nullptr, false, palette);
}

void PixelOps::put_sprite_ghost_mirrored(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                         const uint8_t* sprite, const void* palette) {
    sprite_ghost(base, pitch, x, y, sprite, nullptr, true, palette);
}

void PixelOps::put_sprite_ghost_part(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                     const uint8_t* sprite, int32_t sx1, int32_t sy1, int32_t sx2,
                                     int32_t sy2, const void* palette) {
    const int32_t part[4] = {sx1, sy1, sx2, sy2};
    sprite_ghost(base, pitch, x, y, sprite, part, false, palette);
}

void PixelOps::put_sprite_ghost_part_mirrored(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                              const uint8_t* sprite, int32_t sx1, int32_t sy1, int32_t sx2,
                                              int32_t sy2, const void* palette) {
    const int32_t part[4] = {sx1, sy1, sx2, sy2};
    sprite_ghost(base, pitch, x, y, sprite, part, true, palette);
}

void PixelOps::put_sprite_remap8(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* sprite,
                                 const uint8_t* table) {
    // Independent of the current format: the surface has one byte per pixel, and the table
    // supplies the final byte values.
    sprite_whole<1, false>(base, pitch, x, y, sprite, RemapInk{table});
}

// Returns the raw code, so it can be a palette index, an effect code from 0xEF to 0xF7, or 0xFF
// for a transparent pixel. (x, y) must lie inside the sprite. The codes are walked from the start,
// so the cost grows with y.
int32_t PixelOps::sprite_pixel_at(const uint8_t* sprite, int32_t x, int32_t y) {
    const uint8_t* s = sprite + 4;
    int32_t c = 0;
    sprite_skip(s, c, y * read16(sprite) + x);
    // A nonzero count means the skip stopped inside a run, and a run is transparent throughout.
    if (c > 0) return 0xFF;
    // Empty runs cover no pixel: the pixel is the code after them, as a draw reads it.
    while (s[0] == FIRST_RUN && s[1] == 0)
        s += 2;
    return s[0] < FIRST_RUN ? s[0] : 0xFF;
}

// Advances by count pixels, which may cross row ends, since the codes do not mark them. Position
// and run_count belong together: inside a run the position stays on its code and run_count says
// how many of its pixels are used. Skipping 3 into a run of 7 leaves run_count at 3; skipping 4
// more moves to the next code with 0.
void PixelOps::sprite_skip(const uint8_t*& position, int32_t& run_count, int32_t count) {
    while (count > 0) {
        if (*position < FIRST_RUN) {
            ++position;
            --count;
            continue;
        }
        // Earlier calls may have used part of this run. An empty run has 0 remaining and is
        // stepped over without using up count.
        const int32_t remaining = run_length(position) - run_count;
        if (remaining > count) { // stops inside the run, which stays at its code byte
            run_count += count;
            return;
        }
        count -= remaining;
        run_count = 0;
        position += run_bytes(position);
    }
}

// ---- Brightness

void PixelOps::build_brightness_tables(PixelFormat code) {
    brightness.code = code;
    if (code >= 0 && code <= 3) {
        const bool wide_green = code == 1 || code == 3; // 5-6-5: the top five green bits
        brightness.middle_shift = wide_green ? 6 : 5;
        brightness.high_shift = wide_green ? 11 : 10;
        for (int32_t r = 0; r < LEVELS; ++r)
            for (int32_t v = 0; v < 32; ++v) {
                // Never above 31, so even shifted by 11 it fits in 16 bits and stays within its
                // own field.
                const auto l = uint32_t(curve(r - LEVEL_ZERO, v, 31));
                brightness.fields[0][r][v] = uint16_t(l);
                brightness.fields[1][r][v] = uint16_t(l << brightness.middle_shift);
                brightness.fields[2][r][v] = uint16_t(l << brightness.high_shift);
            }
        return;
    }
    for (int32_t r = 0; r < LEVELS; ++r)
        for (int32_t v = 0; v < 256; ++v)
            brightness.channel[r][v] = uint8_t(curve(r - LEVEL_ZERO, v, 255));
}

void PixelOps::brighten_rect(uint8_t* base, int32_t pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             int32_t level) {
    // Source and destination are the same rectangle here; each pixel depends on its own old value
    // alone, so the order of the walk does not matter.
    by_depth(current_depth(),
             [&](auto b) { brighten_t<b()>(base, pitch, base, pitch, x1, y1, x2, y2, level); });
}

void PixelOps::brighten_copy(int bytes, uint8_t* dest, int32_t dest_pitch, const uint8_t* src,
                             int32_t src_pitch, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             int32_t level) {
    by_depth(bytes,
             [&](auto b) { brighten_t<b()>(dest, dest_pitch, src, src_pitch, x1, y1, x2, y2, level); });
}

// ---- Isometric tiles and shaded bitmaps

void PixelOps::put_tile_iso(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                            const uint8_t* tile, const void* palette) {
    // The rows of a tile step down once per two pixels and come in pairs themselves, so a tile
    // with an odd side is not drawn at all.
    if (read16(tile) % 2 || read16(tile + 2) % 2) return; // pairs only
    by_depth(bytes, [&](auto b) { tile_t<b()>(base, pitch, x, y, tile, nullptr, palette); });
}

void PixelOps::put_tile_iso_clipped(int bytes, uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                    const uint8_t* tile, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2,
                                    const void* palette) {
    // Given relative to (x, y): to keep a tile inside a window whose left edge is at column 50, a
    // tile at x = 40 gets cx1 = 10.
    const int32_t clip[4] = {cx1, cy1, cx2, cy2};
    by_depth(bytes, [&](auto b) { tile_t<b()>(base, pitch, x, y, tile, clip, palette); });
}

void PixelOps::put_shaded(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                          const uint16_t* table) {
    // The last two flags here are x2 and mirrored. The surface must be in the current 2-byte
    // format, because the blend uses its masks.
    shaded(base, pitch, x, y, bitmap, nullptr, table, false, false);
}

void PixelOps::put_shaded_mirrored(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                                   const uint16_t* table) {
    shaded(base, pitch, x, y, bitmap, nullptr, table, false, true);
}

void PixelOps::put_shaded_part(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                               int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, const uint16_t* table) {
    const int32_t part[4] = {sx1, sy1, sx2, sy2};
    shaded(base, pitch, x, y, bitmap, part, table, false, false);
}

void PixelOps::put_shaded_part_mirrored(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                        const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                        int32_t sy2, const uint16_t* table) {
    const int32_t part[4] = {sx1, sy1, sx2, sy2};
    shaded(base, pitch, x, y, bitmap, part, table, false, true);
}

void PixelOps::put_shaded_x2(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                             const uint16_t* table) {
    // x2 halves the stored level and changes nothing about the size: levels 0 to 16 map to the
    // same nine table rows, and an odd level uses the row of the even one below it.
    shaded(base, pitch, x, y, bitmap, nullptr, table, true, false);
}

void PixelOps::put_shaded_x2_mirrored(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                      const uint8_t* bitmap, const uint16_t* table) {
    shaded(base, pitch, x, y, bitmap, nullptr, table, true, true);
}

void PixelOps::put_shaded_x2_part(uint8_t* base, int32_t pitch, int32_t x, int32_t y, const uint8_t* bitmap,
                                  int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, const uint16_t* table) {
    const int32_t part[4] = {sx1, sy1, sx2, sy2};
    shaded(base, pitch, x, y, bitmap, part, table, true, false);
}

void PixelOps::put_shaded_x2_part_mirrored(uint8_t* base, int32_t pitch, int32_t x, int32_t y,
                                           const uint8_t* bitmap, int32_t sx1, int32_t sy1, int32_t sx2,
                                           int32_t sy2, const uint16_t* table) {
    // The part counts columns as they appear on the surface, so the same part covers the same
    // screen area with or without mirroring.
    const int32_t part[4] = {sx1, sy1, sx2, sy2};
    shaded(base, pitch, x, y, bitmap, part, table, true, true);
}
