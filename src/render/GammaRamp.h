#pragma once
// The gamma ramp that carries the brightness, contrast and gamma options: 256 entries of
// 16 bits per channel (red, green, blue).
#include <cstdint>

struct GammaRampTable {
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};

// The setters' ranges; a value outside (or not a number) is held at the nearest end.
float clamp_brightness(float value); // -1 to 1
float clamp_contrast(float value);   // 0.01 to 3
float clamp_gamma(float value);      // 0.01 to 6

// Entry i of a channel with offset o: ((i + o) x contrast + brightness x 128), at least 0,
// over 255, raised to 1 / gamma, times 65535, held within 0 to 65535.
void fill_gamma_ramp(GammaRampTable& ramp, float brightness, float contrast, float gamma,
                     const int32_t offsets[3]);
// The ramp that leaves colours as they are: entry i = i x 65535 / 255.
void fill_identity_ramp(GammaRampTable& ramp);
