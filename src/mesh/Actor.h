#pragma once
// A placed instance of an actor definition. So far only what its meshes ask of it stands
// here: its bounding sphere, its stencil value and its owner.
#include "platform/math/MathTypes.h"

#include <cstdint>

class WorldObject;

class Actor {
public:
    D3DVECTOR centre = {}; // bounding sphere, local
    float radius = 0;
    D3DVECTOR position = {}; // placement, added to the centre in world space
    int32_t stencil_value = 0;
    WorldObject* owner = nullptr; // not owned

    // The bounding sphere, moved into world space when world is set.
    void get_bound_sphere(D3DVECTOR* out_centre, float* out_radius, int32_t world) const;
};
