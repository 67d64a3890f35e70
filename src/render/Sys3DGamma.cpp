// The gamma settings of the options and the frame counters, as far as the options and the
// frame display need them before the draw side builds the ramp and the statistics.
#include "render/Sys3D.h"

#include <algorithm>

void Sys3D::set_brightness(float value) {
    brightness = std::clamp(value, -1.0f, 1.0f);
}

void Sys3D::set_contrast(float value) {
    contrast = std::clamp(value, 0.01f, 3.0f);
}

void Sys3D::set_gamma(float value) {
    gamma = std::clamp(value, 0.01f, 6.0f);
}

void Sys3D::apply_gamma_ramp() {}

void Sys3D::begin_frame_stats() {}

void Sys3D::end_frame_stats() {}
