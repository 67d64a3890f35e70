/*
 * Turns colour bytes into floats and does byte arithmetic on colours, with one shared helper for
 * each job.
 */
#include "scene/Color.h"

namespace {
// 1/255 as the engine keeps it; products are formed in double and stored as float.
constexpr float INV_255 = 0.003921569f;

// The scale touches only the first three channels, and nothing is clamped: byte 255 at scale 2
// gives about 2.0.
void four(float out[4], uint8_t a, uint8_t b, uint8_t c, uint8_t alpha, float s) {
    const double k = double(s) * double(INV_255);
    out[0] = float(a * k);
    out[1] = float(b * k);
    out[2] = float(c * k);
    out[3] = float(alpha * double(INV_255));
}

// The cast keeps the low byte of each result: 200 + 100 = 300 is stored as 44, and 3 - 5 as 254.
template <class F> Color each(Color a, Color b, F f) {
    return {uint8_t(f(a.b0, b.b0)), uint8_t(f(a.b1, b.b1)), uint8_t(f(a.b2, b.b2)), uint8_t(f(a.b3, b.b3))};
}
} // namespace

void Color::to_float4(float out[4]) const {
    four(out, b0, b1, b2, b3, 1.0f);
}

void Color::to_float4_scaled(float out[4], float s) const {
    four(out, b0, b1, b2, b3, s);
}

void Color::to_colour_value(float out[4]) const {
    four(out, b2, b1, b0, b3, 1.0f);
}

void Color::to_colour_value_scaled(float out[4], float s) const {
    four(out, b2, b1, b0, b3, s);
}

Color color_add(Color a, Color b) {
    return each(a, b, [](int x, int y) { return x + y; });
}

Color color_subtract(Color a, Color b) {
    return each(a, b, [](int x, int y) { return x - y; });
}

Color color_scale_int(int32_t k, Color c) {
    return each(c, c, [k](int x, int) { return uint32_t(k) * uint32_t(x); });
}

// Alpha is scaled too. The fraction is cut toward zero before wrapping: 0.5 of 255 gives 127.
Color color_scale_float(float f, Color c) {
    return each(c, c, [f](int x, int) { return uint32_t(int64_t(f * float(x))); });
}
