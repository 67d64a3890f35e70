#include "mesh/Actor.h"

#include "core/CallLog.h"
#include "scene/Sector.h"
#include "scene/View3D.h"

#include <cmath>

void Actor::get_bound_sphere(D3DVECTOR* out_centre, float* out_radius, int32_t world) const {
    *out_centre = centre;
    if (world) {
        out_centre->x += position.x;
        out_centre->y += position.y;
        out_centre->z += position.z;
    }
    *out_radius = radius;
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
}

void Actor::draw_with_context(RenderBatch*, View3D*) {
    call_log.add("Actor::draw_with_context()");
}

void Actor::set_sector(Sector* s) {
    sector = s;
    scene = s ? s->scene : nullptr;
}
