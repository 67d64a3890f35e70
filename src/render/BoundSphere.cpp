/*
 * Sphere tests by centre distance, and the cube that encloses the sphere.
 */
#include "render/BoundSphere.h"

#include "render/BoundBox.h"
#include "render/Math3D.h"

bool BoundSphere::contains_point(const D3DVECTOR& p) const {
    return length(vector_subtract(p, centre)) <= radius;
}

bool BoundSphere::overlaps(const BoundSphere& other) const {
    // Touching counts: radii 2 and 3 overlap at a distance of exactly 5.
    return length(vector_subtract(centre, other.centre)) <= radius + other.radius;
}

void BoundSphere::get_box(BoundBox& out) const {
    out.min = {centre.x - radius, centre.y - radius, centre.z - radius};
    out.max = {centre.x + radius, centre.y + radius, centre.z + radius};
}
