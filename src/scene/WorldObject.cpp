#include "scene/WorldObject.h"

#include "core/File.h"
#include "scene/DrawSwitches.h"
#include "scene/View3D.h"

#include <cmath>
#include <cstring>
#include <numbers>

int32_t WorldObject::write(File* file) {
    if (!file->file_write(&type, 4)) return 0;
    const float fields[7] = {x, y, z, h_dir, v_dir, r_dir, scale};
    for (const float& f : fields)
        if (!file->file_write(&f, 4)) return 0;
    return 1;
}

namespace {
int64_t bytes_left(File* file) {
    return int64_t(uint32_t(file->file_size())) - file->file_pos();
}

// The file layer answers success for a read cut short by the end of the file; a field that
// the file no longer holds (with its size word on a framed file) fails here instead.
bool read_field(File* file, void* out) {
    return bytes_left(file) >= 4 + (file->framed ? 2 : 0) && file->file_read(out, 4);
}

// The record's eight fields taken at once from the file's buffer, where it holds them all,
// each with its exact size word (or 0, "as many as asked"), and the file holds them too: the
// same bytes and the same end as the fields read one by one, without a size check and a
// framed read each (a save's walkers, items and occupiers are each one or two of these).
bool take_fields(File* file, uint32_t (&out)[8]) {
    const int32_t frame = file->framed ? 2 : 0, step = 4 + frame, want = 8 * step;
    int32_t have = 0;
    const uint8_t* at = file->view_buffered(want, &have);
    if (!at || have != want || bytes_left(file) < want) return false;
    for (int32_t k = 0; k < 8; ++k, at += step) {
        uint16_t size = 0;
        if (frame) std::memcpy(&size, at, 2);
        if (size != 0 && size != 4) return false;
        std::memcpy(&out[k], at + frame, 4);
    }
    file->skip_viewed(want);
    return true;
}
} // namespace

int32_t WorldObject::read(File* file) {
    uint32_t words[8];
    if (!take_fields(file, words))
        for (uint32_t& w : words)
            if (!read_field(file, &w)) return 0;
    float f[7];
    std::memcpy(&type, &words[0], 4);
    std::memcpy(f, &words[1], sizeof f);
    x = f[0], y = f[1], z = f[2];
    h_dir = f[3], v_dir = f[4], r_dir = f[5], scale = f[6];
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
