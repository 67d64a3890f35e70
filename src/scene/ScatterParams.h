#pragma once
// The atmospheric scattering parameters of a light preset, 24 floats. The light system
// blends them and hands them to the vertex-shader manager, which makes its constants of
// them; the extinction multiplier stays with the light system.
#include <cstdint>

struct ScatterParams {
    float terrain_reflectance[3];
    float beta1[3];
    float beta2_a[3];
    float beta2_b[3];
    float sun_direction[3];
    float sun_color[3]; // red, green, blue
    float sun_intensity;
    float beta1_multiplier;
    float beta2_multiplier;
    float inscatter_multiplier;
    float hg_g;
    float extinction_multiplier;

    void set_defaults();
};
static_assert(sizeof(ScatterParams) == 96, "24 floats");
