#include "mesh/Actor.h"

void Actor::get_bound_sphere(D3DVECTOR* out_centre, float* out_radius, int32_t world) const {
    *out_centre = centre;
    if (world) {
        out_centre->x += position.x;
        out_centre->y += position.y;
        out_centre->z += position.z;
    }
    *out_radius = radius;
}
