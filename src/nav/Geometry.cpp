/*
 * Measures how far a point lies from a box by its gap on each axis: gaps of 3, -4 and 0 give a
 * squared distance of 25.
 */
#include "nav/Geometry.h"

namespace {
float geometry_axis_gap(float p, float lo, float hi) {
    if (p < lo) return p - lo;
    if (p > hi) return p - hi;
    return 0;
}
} // namespace

float point_box_distance_sq(float x, float y, float z, const BoundBox& box) {
    const float gx = geometry_axis_gap(x, box.min.x, box.max.x);
    const float gy = geometry_axis_gap(y, box.min.y, box.max.y);
    const float gz = geometry_axis_gap(z, box.min.z, box.max.z);
    return gx * gx + gy * gy + gz * gz;
}
