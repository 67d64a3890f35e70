#pragma once
// The pure parts of the views' render hooks.
#include <cstdint>

struct ScatterParams;

// The sky's colour seen along the view direction (its vertical part dropped) by the daylight
// scattering of the atmosphere record; a channel that is not a number becomes 0.
void sky_scatter_colour(const ScatterParams& s, const float view_dir[3], uint8_t rgba[4]);
// How far the shadow camera reaches for the shadow setting at camera distance d between the
// tuned limits.
float shadow_range_factor(int32_t setting, float d, float dmin, float dmax);
