#include "nav/CollisionTests.h"

#include "core/CallLog.h"
#include "platform/math/MathLib.h"
#include "render/BoundSphere.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool CollisionTests::point_sphere_sweep(float* t, const D3DVECTOR& start, const D3DVECTOR& displacement,
                                        const BoundSphere& sphere) {
    const float r = sphere.radius;
    if (r == 0) return false;
    const D3DVECTOR v = {sphere.centre.x - start.x, sphere.centre.y - start.y, sphere.centre.z - start.z};
    const float l2 = length_sq(v);
    if (r >= std::sqrt(l2)) {
        *t = 0;
        return true;
    }
    const float m = length(displacement);
    if (m == 0) return false;
    const float p = dot_product(displacement, v) / m;
    if (p <= 0) return false;
    const float w = r * r - (l2 - p * p);
    if (w < 0) return false;
    const float s = p - std::sqrt(w);
    if (m < s) return false;
    *t = s / m;
    return true;
}

bool CollisionTests::segment_box_hit(float* t, float sx, float sy, float sz, float dx, float dy, float dz,
                                     float min_x, float min_y, float min_z, float max_x, float max_y,
                                     float max_z) {
    const float start[3] = {sx, sy, sz}, dir[3] = {dx, dy, dz};
    const float lo[3] = {min_x, min_y, min_z}, hi[3] = {max_x, max_y, max_z};
    float enter = 0, leave = 1;
    for (int a = 0; a < 3; ++a) {
        if (dir[a] != 0) {
            float t1 = (lo[a] - start[a]) / dir[a], t2 = (hi[a] - start[a]) / dir[a];
            if (t1 > t2) std::swap(t1, t2);
            enter = std::max(enter, t1);
            leave = std::min(leave, t2);
            if (leave < enter) return false;
        } else if (start[a] < lo[a] || start[a] > hi[a]) {
            return false;
        }
    }
    *t = enter;
    return true;
}

bool CollisionTests::segment_cylinder_hit(float*, float sx, float sy, float sz, float dx, float dy, float dz,
                                          float cx, float cy, float cz, float radius, float height) {
    call_log.add("CollisionTests::segment_cylinder_hit(%g, %g, %g, %g, %g, %g, %g, %g, %g, %g, %g)", sx, sy,
                 sz, dx, dy, dz, cx, cy, cz, radius, height);
    return false;
}
