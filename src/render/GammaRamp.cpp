/*
 * Turns brightness, contrast and gamma into lookup tables for the three colour channels, which
 * share one curve and differ only in their offset. The curve divides by gamma, so hold the values
 * with the clamp functions first.
 */
#include "render/GammaRamp.h"

#include <cmath>

namespace {
float clamp_range(float value, float low, float high) {
    if (!(value >= low)) return low; // also catches a value that is not a number
    if (value > high) return high;
    return value;
}

void fill_channel(uint16_t* out, float brightness, float contrast, float gamma, int32_t offset) {
    for (int i = 0; i < 256; ++i) {
        // With brightness 0.5, contrast 1, gamma 1 and offset 0, entry 128 becomes 128 + 64 = 192,
        // which ends up at about 49344.
        double v = double(i + offset) * contrast + brightness * 128.0;
        // A negative base with a fractional power would give not-a-number, so it is held at 0
        // before pow.
        if (v < 0) v = 0;
        v = std::pow(v / 255.0, 1.0 / gamma) * 65535.0;
        if (v < 0)
            out[i] = 0;
        else if (v > 65535.0)
            out[i] = 65535;
        else
            out[i] = uint16_t(v);
    }
}
} // namespace

float clamp_brightness(float value) {
    return clamp_range(value, -1.0f, 1.0f);
}
float clamp_contrast(float value) {
    return clamp_range(value, 0.01f, 3.0f);
}
float clamp_gamma(float value) {
    return clamp_range(value, 0.01f, 6.0f);
}

void fill_gamma_ramp(GammaRampTable& ramp, float brightness, float contrast, float gamma,
                     const int32_t offsets[3]) {
    fill_channel(ramp.red, brightness, contrast, gamma, offsets[0]);
    fill_channel(ramp.green, brightness, contrast, gamma, offsets[1]);
    fill_channel(ramp.blue, brightness, contrast, gamma, offsets[2]);
}

void fill_identity_ramp(GammaRampTable& ramp) {
    // 65535 / 255 is 257, so entry 128 is 32896.
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = uint16_t(i * 65535 / 255);
}
