#pragma once
// Segment tests against an actor's collision shape in the actor's own frame. The segment is
// start + t * direction for t in [0, 1]; on a hit t is where it enters (0 from inside).
#include "platform/math/MathTypes.h"

struct BoundSphere;

class CollisionTests {
public:
    // A point moving by the displacement against a sphere.
    static bool point_sphere_sweep(float* t, const D3DVECTOR& start, const D3DVECTOR& displacement,
                                   const BoundSphere& sphere);
    // The slab test against an axis-aligned box.
    static bool segment_box_hit(float* t, float sx, float sy, float sz, float dx, float dy, float dz,
                                float min_x, float min_y, float min_z, float max_x, float max_y, float max_z);
    static bool segment_cylinder_hit(float* t, float sx, float sy, float sz, float dx, float dy, float dz,
                                     float cx, float cy, float cz, float radius, float height);
};
