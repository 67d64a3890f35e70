#include "mesh/Actor.h"

#include "core/CallLog.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "scene/Sector.h"
#include "scene/View3D.h"

#include <cmath>
#include <cstring>

void Actor::get_bound_sphere(D3DVECTOR* out_centre, float* out_radius, int32_t world) const {
    *out_centre = centre;
    if (world) {
        out_centre->x += position.x;
        out_centre->y += position.y;
        out_centre->z += position.z;
    }
    *out_radius = radius;
}

void Actor::get_world_matrix(D3DMATRIX& out) const {
    matrix_rotation_angles(out, yaw, pitch, roll);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] *= scale;
    matrix_set_position(out, position);
}

bool Actor::is_visible(const View3D* view, int32_t pass) {
    if (hidden) return false;
    if (pass == 1) {
        const float dx = position.x - view->eye[0], dy = position.y - view->eye[1],
                    dz = position.z - view->eye[2];
        depth_key = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return true;
}

void Actor::draw(View3D* view, int32_t pass) {
    last_drawn_pass = pass;
    ++view->drawn_count;
    if (plane) plane->draw(view, pass);
}

void Actor::draw_with_context(RenderBatch*, View3D*) {
    call_log.add("Actor::draw_with_context()");
}

void Actor::set_sector(Sector* s) {
    sector = s;
    scene = s ? s->scene : nullptr;
}

void Actor::init() {
    const Model* m = def ? def->model : nullptr;
    if (!m) return;
    plane = def->get_mesh();
    centre = m->bound_centre;
    radius = m->bound_radius;
}

void Actor::set_animation(AnimDef* set, const char* name, uint32_t start_time, int32_t loop, int32_t, float) {
    anim_def = set;
    has_anim_set = set != nullptr;
    anim = {};
    int16_t subset = 0;
    const int32_t n = set && name ? set->find_animation(name, 0, this, subset) : 0;
    if (n) {
        const AnimRecord& r = set->get_animation(n, subset);
        // The actor keeps the first 20 characters of the name.
        std::memcpy(anim.name, r.name, sizeof anim.name - 1);
        anim.name[sizeof anim.name - 1] = 0;
        anim.start = r.start;
        anim.end = r.end;
    }
    anim.loops = uint8_t(loop);
    anim_start_time = start_time;
    anim_elapsed_ms = 0;
}

void Actor::init(ActorDef* definition) {
    def = definition;
    Plane* mesh = def ? def->get_mesh() : nullptr;
    if (!mesh) return;
    plane = Plane::make_new();
    plane->init_instance(mesh, 1);
    owns_plane = 1;
    update_pose();
}

void Actor::deinit() {
    if (sector) sector->remove_actor(this);
    if (owns_plane) Plane::free_plane(plane);
    owns_plane = 0;
    plane = nullptr;
    if (def_ownership == 2) {
        delete def;
        def = nullptr;
    }
    def_ownership = 0;
}

TransformNode* Actor::get_root_node() const {
    return plane ? plane->bones : nullptr;
}

void Actor::set_position(const D3DVECTOR& p) {
    position = p;
    update_pose();
}

void Actor::set_scale(float factor) {
    scale = factor;
    update_pose();
}

void Actor::set_angles(float new_yaw, float new_pitch, float new_roll) {
    yaw = new_yaw, pitch = new_pitch, roll = new_roll;
    update_pose();
}

void Actor::set_transparent(int32_t on, uint32_t colour) {
    transparent = on ? 1 : 0;
    transparent_colour = on ? colour : 0;
    if (!plane) return;
    plane->color = on ? colour : 0xFFFFFFFF;
}

void Actor::update_pose() {
    TransformNode* node = get_root_node();
    if (!node) return;
    D3DMATRIX m;
    matrix_rotation_angles(m, yaw, pitch, roll);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[r][c] *= scale;
    matrix_set_position(m, position);
    node->local = m;
    node->dirty = 1;
}
