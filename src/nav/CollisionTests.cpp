/*
 * Follows a point along a straight step and finds where it first meets a sphere, an axis-aligned
 * box or an upright cylinder. The hit is a fraction of the step, and a start already inside
 * answers 0. Results are written only on a hit, so a caller's t survives a miss.
 */
#include "nav/CollisionTests.h"

#include "nav/PrimitiveTests.h"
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
    // Distance along the path to the point nearest the centre; zero or less means the step does
    // not approach the sphere.
    const float p = dot_product(displacement, v) / m;
    if (p <= 0) return false;
    // Squared half chord cut from the path. With r = 5, the centre 10 ahead and 3 aside, and a
    // step of 12, w = 25 - 9 = 16, s = 10 - 4 = 6 and t = 0.5.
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
            // A negative direction reaches the high side first, so the times are put in order
            // before they narrow the interval.
            if (t1 > t2) std::swap(t1, t2);
            enter = std::max(enter, t1);
            leave = std::min(leave, t2);
            // Equal times pass, so grazing an edge or corner counts as a hit.
            if (leave < enter) return false;
        } else if (start[a] < lo[a] || start[a] > hi[a]) {
            return false;
        }
    }
    *t = enter;
    return true;
}

bool CollisionTests::segment_cylinder_hit(float* t, float sx, float sy, float sz, float dx, float dy,
                                          float dz, float cx, float cy, float cz, float radius,
                                          float height) {
    if (radius == 0 || height == 0) return false;
    const D3DVECTOR start = {sx, sy, sz}, dir = {dx, dy, dz};
    // Where the segment enters the vertical side, in the horizontal plane.
    const float wx = cx - sx, wy = cy - sy;
    const float l2 = wx * wx + wy * wy;
    float hit;
    if (radius >= std::sqrt(l2)) {
        // A start within the circle may still be above or below the cylinder; the height check
        // that follows sorts that out.
        hit = 0;
    } else {
        const float m = std::sqrt(dx * dx + dy * dy);
        if (m == 0) return false; // vertical, beside the circle
        const float q = (dx * wx + dy * wy) / m;
        if (q <= 0) return false;
        const float s2 = radius * radius - (l2 - q * q);
        if (s2 < 0) return false;
        const float e = q - std::sqrt(s2);
        if (m < e) return false;
        hit = e / m;
    }
    const float half = height / 2;
    // cz is the middle of the height, so half of it extends each way.
    if (std::fabs(sz + dz * hit - cz) <= half) {
        *t = hit;
        return true;
    }
    // Over or under the side: a cap, reached from outside only.
    PlaneEq cap;
    // A start between the cap heights that has left them by the time it reaches the side cannot
    // come back on a straight path, hence the plain miss. From z = 10 straight down by 16 onto a
    // cylinder with cz = 0 and height 4, the top cap at z = 2 is met at 0.5.
    if (sz >= cz + half)
        cap = {0, 0, 1, -(cz + half)};
    else if (sz <= cz - half)
        cap = {0, 0, -1, cz - half};
    else
        return false;
    if (!PrimitiveTests::segment_plane_hit(&hit, start, dir, cap)) return false;
    // The cap's plane is endless, so the crossing point must also lie within the circle, rim
    // included.
    const float px = sx + dx * hit - cx, py = sy + dy * hit - cy;
    if (px * px + py * py > radius * radius) return false;
    *t = hit;
    return true;
}
