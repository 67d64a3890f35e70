#include "mesh/ActorDef.h"

#include "mesh/Plane.h"

void ActorDef::deinit() {
    if (owns_plane) Plane::free_plane(plane);
    owns_plane = 0;
}

void ActorDef::load_from_plane(Plane* from, const float* sphere) {
    deinit();
    plane = from;
    owns_plane = from ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        bounds[i] = sphere ? sphere[i] : 0.0f;
}
