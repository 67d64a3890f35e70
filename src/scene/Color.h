#pragma once
// The four-byte colour of the engine. Its standard layout is blue, green, red, alpha in
// memory, so the bytes read as a little-endian word give 0xAARRGGBB; light colours keep red
// first instead, and the conversions marked red-first are for them.
#include <cstdint>

struct Color {
    uint8_t b0, b1, b2, b3;

    // Setters give the standard layout.
    void set_rgba_bytes(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
        b0 = blue, b1 = green, b2 = red, b3 = alpha;
    }
    void set_rgb_bytes(uint8_t red, uint8_t green, uint8_t blue) { set_rgba_bytes(red, green, blue, 255); }
    // Three bytes already in memory order; alpha opaque.
    void set_bgr_bytes(const uint8_t* p) { b0 = p[0], b1 = p[1], b2 = p[2], b3 = 255; }
    // v = 0xAABBGGRR, red in the low byte.
    void set_u32(uint32_t v) {
        set_rgba_bytes(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24));
    }
    // The same two setters in their free form.
    static void set_rgba_bytes(Color* c, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
        c->set_rgba_bytes(red, green, blue, alpha);
    }
    static void set_u32(Color* c, uint32_t v) { c->set_u32(v); }
    void set_raw(uint32_t v) {
        b0 = uint8_t(v), b1 = uint8_t(v >> 8), b2 = uint8_t(v >> 16), b3 = uint8_t(v >> 24);
    }

    uint32_t get_raw() const { return b0 | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24; }
    // Red-first colours: the device colour word, and floats in byte order.
    uint32_t get_argb() const { return uint32_t(b3) << 24 | uint32_t(b0) << 16 | uint32_t(b1) << 8 | b2; }
    void to_float4(float out[4]) const;
    void to_float4_scaled(float out[4], float s) const;
    // Standard layout: red, green, blue, alpha floats; the scaled form leaves alpha alone.
    void to_colour_value(float out[4]) const;
    void to_colour_value_scaled(float out[4], float s) const;
};
static_assert(sizeof(Color) == 4, "colour layout");

// Channel by channel, wrapping modulo 256.
Color color_add(Color a, Color b);
Color color_subtract(Color a, Color b);
Color color_scale_int(int32_t k, Color c);
inline Color color_scale_int(Color c, int32_t k) {
    return color_scale_int(k, c);
}
Color color_scale_float(float f, Color c);
inline Color color_scale_float(Color c, float f) {
    return color_scale_float(f, c);
}
