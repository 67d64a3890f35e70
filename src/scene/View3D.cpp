#include "scene/View3D.h"

#include "core/CallLog.h"
#include "render/Fog.h"
#include "render/Sys3D.h"
#include "render/TransformNode.h"
#include "render/VgaBuf.h"

#include <cstring>

namespace {
void on_camera_node_changed(void* user_data) {
    static_cast<View3D*>(user_data)->invalidate();
}
} // namespace

void view_camera_init(ViewCamera* camera) {
    std::memset(camera, 0, sizeof *camera);
    camera->distance = 100.0f;
    camera->factor_1 = 1.0f; // a 45 degree vertical field of view
    camera->factor_2 = 1.0f;
}

View3D::~View3D() {
    deinit();
}

void View3D::init() {
    if (!camera_node) camera_node = new TransformNode(this, on_camera_node_changed);
    view_camera_init(&camera);
    near_plane = 1.0f;
    far_perspective = 8193.0f;
    far_orthographic = 16385.0f;
    far_plane = camera.projection ? far_orthographic : far_perspective;
    shadow_map_size = 1024;
    dirty = 1;
}

void View3D::deinit() {
    if (!camera_node) return;
    call_log.add("View3D::deinit()");
    delete camera_node;
    camera_node = nullptr;
}

void View3D::set_viewport(VgaBuf* target, VgaBuf* depth, int32_t left, int32_t top, int32_t right,
                          int32_t bottom) {
    if (target) target_surface = target;
    if (depth) depth_surface = depth;
    x1 = left;
    y1 = top;
    x2 = right;
    y2 = bottom;
    width = x2 - x1 + 1;
    height = y2 - y1 + 1;
    dirty = 1;
}

void View3D::set_ranges(float near_distance, float far_persp, float far_ortho) {
    if (near_distance > 0) near_plane = near_distance;
    if (far_persp > 0) far_perspective = far_persp;
    if (far_ortho > 0) far_orthographic = far_ortho;
    dirty = 1;
}

void View3D::set_glow_mode(int32_t mode) {
    glow_mode = mode;
}

int32_t View3D::can_render() const {
    if (!camera_node || !scene || !target_surface || !depth_surface) return 0;
    if (x1 < 0 || y1 < 0 || x2 >= target_surface->width || y2 >= target_surface->height) return 0;
    return sys3d.check_device() == 0;
}

void View3D::pre_render() {}

void View3D::render(int32_t flag) {
    call_log.add("View3D::render(%d)", flag);
}

void View3D::apply_fog(int32_t) {
    if (fog) fog->end_pass();
}
