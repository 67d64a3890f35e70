#pragma once
// Which directional light casts the stencil shadow: the active one most nearly perpendicular
// to the viewing axis, with the two best alignments seen.
#include <cstdint>

class Light;
class View3D;

struct ShadowLightState {
    int32_t selected_count = 0;
    int32_t reserved = 0;
    int32_t candidate_count = 0; // at most 2
    float best_value = 0;
    float second_value = 0;
    float light_direction[3] = {};
    float light_colour[4] = {}; // the chosen light's diffuse colour

    // Scans `count` lights against the view's axis (the third row of its view matrix) and
    // hands the chosen light's device index to the vertex-shader manager. Returns the chosen
    // light, or null.
    const Light* select(Light* const* lights, int32_t count, View3D* view);
};
