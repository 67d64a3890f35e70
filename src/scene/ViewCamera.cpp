/*
 * Resets a camera record and slides its target across the ground.
 */
#include "scene/ViewCamera.h"

#include <cmath>
#include <cstring>
#include <numbers>

void ViewCamera::init() {
    std::memset(this, 0, sizeof *this);
    distance = 100.0f;
    fov_factor = 1.0f;
    ortho_scale = 1.0f;
}

void ViewCamera::pan(float dx, float dy) {
    // At heading 0 the angle is pi, so dx lowers y and dy lowers x.
    const float a = std::numbers::pi_v<float> - heading;
    const float c = std::cos(a), s = std::sin(a);
    target.x += c * dy + s * dx;
    target.y += c * dx - s * dy;
}
