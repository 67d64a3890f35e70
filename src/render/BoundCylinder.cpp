/*
 * Point test and enclosing box of the upright cylinder, both measuring half the height each way
 * from the centre.
 */
#include "render/BoundCylinder.h"

#include "render/BoundBox.h"

bool BoundCylinder::contains_point(const D3DVECTOR& p) const {
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    const float half = height * 0.5f;
    // Squared distances spare a square root; the surface counts as inside.
    return dx * dx + dy * dy <= radius * radius && centre.z - half <= p.z && p.z <= centre.z + half;
}

void BoundCylinder::get_box(BoundBox& out) const {
    const float half = height * 0.5f;
    out.min = {centre.x - radius, centre.y - radius, centre.z - half};
    out.max = {centre.x + radius, centre.y + radius, centre.z + half};
}
