#include "scene/WorldObject.h"

#include "core/File.h"
#include "scene/DrawSwitches.h"
#include "scene/View3D.h"

#include <cmath>
#include <numbers>

int32_t WorldObject::write(File* file) {
    if (!file->file_write(&type, 4)) return 0;
    const float fields[7] = {x, y, z, h_dir, v_dir, r_dir, scale};
    for (const float& f : fields)
        if (!file->file_write(&f, 4)) return 0;
    return 1;
}

namespace {
// The file layer answers success for a read cut short by the end of the file; a field that
// the file no longer holds (with its size word on a framed file) fails here instead.
bool read_field(File* file, void* out) {
    const int64_t left = int64_t(uint32_t(file->file_size())) - file->file_pos();
    return left >= 4 + (file->framed ? 2 : 0) && file->file_read(out, 4);
}
} // namespace

int32_t WorldObject::read(File* file) {
    int32_t t;
    float fields[7];
    if (!read_field(file, &t)) return 0;
    for (float& f : fields)
        if (!read_field(file, &f)) return 0;
    type = t;
    x = fields[0], y = fields[1], z = fields[2];
    h_dir = fields[3], v_dir = fields[4], r_dir = fields[5], scale = fields[6];
    return 1;
}

int32_t WorldObject::get_render_pass() {
    return type == WORLD_TYPE_EFFECT_HOST || type == WORLD_TYPE_PATH_MARKER ? 3 : 1;
}

float* WorldObject::set_position(float new_x, float new_y, float new_z) {
    x = new_x, y = new_y, z = new_z;
    return &x;
}

D3DVECTOR* WorldObject::get_position(D3DVECTOR* out) {
    *out = {x, y, z};
    return out;
}

int32_t WorldObject::get_fade_distance(const View3D* view, float* out) {
    *out = view->draw_distance;
    if (type == WORLD_TYPE_UNIT_BODY || type == WORLD_TYPE_HIDDEN) {
        *out = view->adaptive ? view->adaptive_distance : view->kind_draw_distance;
        return 1;
    }
    return type == WORLD_TYPE_NO_FADE ? 0 : 1;
}

uint8_t WorldObject::is_type_enabled() {
    if (type == WORLD_TYPE_HIDDEN) return 0;
    if (type == WORLD_TYPE_NO_FADE && !draw_sector_extras) return 0;
    return 1;
}

namespace {
// A fraction of a turn wrapped into [0, 1).
float wrap_turn(float f) {
    f -= std::floor(f);
    return f >= 1.0f ? 0.0f : f;
}
} // namespace

float WorldObject::get_turn_to_point(float tx, float ty) {
    D3DVECTOR p;
    get_position(&p);
    if (p.x == tx && p.y == ty) return 0;
    constexpr float TWO_PI = 6.2831855f;
    constexpr float PI = std::numbers::pi_v<float>;
    const float t = wrap_turn(std::atan2(ty - p.y, tx - p.x) / TWO_PI);
    const float h = wrap_turn(get_h_dir() / TWO_PI);
    float r = wrap_turn(h - t) * TWO_PI;
    if (r > PI) r -= TWO_PI;
    if (r < -PI) r += TWO_PI;
    return r;
}
