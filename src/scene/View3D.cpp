#include "scene/View3D.h"

void View3D::set_glow_mode(int32_t mode) {
    glow_mode = mode;
}

// Nothing can be drawn before the view has a camera, a scene and surfaces.
int32_t View3D::can_render() const {
    return 0;
}

void View3D::pre_render() {}

void View3D::render(int32_t) {}
