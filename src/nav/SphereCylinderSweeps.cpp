#include "nav/SphereCylinderSweeps.h"

#include "nav/CollisionTests.h"
#include "nav/PrimitiveTests.h"
#include "render/Math3D.h"

#include <cmath>
#include <initializer_list>

namespace {
// Squared distance from (x, y) to the box's footprint.
float scs_footprint_distance_sq(float x, float y, const BoundBox& box) {
    const float gx = x < box.min.x ? box.min.x - x : x > box.max.x ? x - box.max.x : 0;
    const float gy = y < box.min.y ? box.min.y - y : y > box.max.y ? y - box.max.y : 0;
    return gx * gx + gy * gy;
}

// One range's end lies in the other, bounds included.
bool scs_ranges_overlap(float lo1, float hi1, float lo2, float hi2) {
    return lo1 <= hi2 && lo2 <= hi1;
}

// On the outer side of the box at the bound `at` (its min or its max), bounds included.
bool scs_beyond(float value, float at, float lo, float hi) {
    (void)hi;
    return at == lo ? value <= lo : value >= at;
}

D3DVECTOR scs_at(const D3DVECTOR& p, const D3DVECTOR& v, float t) {
    return {p.x + v.x * t, p.y + v.y * t, p.z + v.z * t};
}
} // namespace

bool SphereCylinderSweeps::cylinder_box_sweep(float* t, const D3DVECTOR& c, float r, float h,
                                              const D3DVECTOR& v, const BoundBox& box) {
    if (r == 0 || h == 0) return false;
    const float half = h / 2;

    // Pretest on the footprint's circle (its full diagonal as radius, generously).
    const float fx = box.max.x - box.min.x, fy = box.max.y - box.min.y;
    const BoundSphere box_circle = {{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, 0},
                                    std::sqrt(fx * fx + fy * fy)};
    const BoundSphere circle = {{c.x, c.y, 0}, r};
    float pre_t;
    if (v.x == 0 && v.y == 0 && v.z != 0) {
        if (!PrimitiveTests::spheres_overlap(circle.centre, r, box_circle.centre, box_circle.radius))
            return false;
    } else if (!PrimitiveTests::sphere_sphere_sweep(&pre_t, circle, {v.x, v.y, 0}, box_circle)) {
        return false;
    }

    // Already inside: the centre over the footprint with the heights strictly overlapping. The
    // side faces below only see a centre outside the footprint.
    if (c.z - half < box.max.z && c.z + half > box.min.z &&
        scs_footprint_distance_sq(c.x, c.y, box) < r * r) {
        *t = 0;
        return true;
    }

    // Caps: the cylinder's disc reaching the box's top or bottom over the footprint.
    if (v.z < 0) {
        const float q = (c.z - half) - box.max.z;
        if (q >= 0 && q <= -v.z) {
            const float hit = -q / v.z;
            if (scs_footprint_distance_sq(c.x + v.x * hit, c.y + v.y * hit, box) <= r * r) {
                *t = hit;
                return true;
            }
        }
    } else if (v.z > 0) {
        const float q = box.min.z - (c.z + half);
        if (q >= 0 && q < v.z) {
            const float hit = q / v.z;
            if (scs_footprint_distance_sq(c.x + v.x * hit, c.y + v.y * hit, box) <= r * r) {
                *t = hit;
                return true;
            }
        }
    }

    // Side faces +x, +y, -x, -y, pushed out by r. A face whose contact lies beside the box
    // (within r of its end) marks the two vertical edges at its ends for the edge circles.
    struct Face {
        int axis;           // 0 x, 1 y
        float sign;         // +1 for the max side
        int edge_a, edge_b; // the vertical edges at its ends, by their place in the edge order
    };
    static const Face faces[4] = {{0, 1, 0, 1}, {1, 1, 0, 3}, {0, -1, 2, 3}, {1, -1, 1, 2}};
    bool marked[4] = {false, false, false, false};
    const float lo[2] = {box.min.x, box.min.y}, hi[2] = {box.max.x, box.max.y};
    const float start[2] = {c.x, c.y};
    for (const Face& f : faces) {
        const int a = f.axis, o = 1 - a;
        const float edge = f.sign > 0 ? hi[a] : lo[a];
        const float along = (start[a] - edge) * f.sign; // how far out in front of the box side
        float hit;
        if (along < 0) continue;
        if (along < r) {
            hit = 0;
        } else {
            PlaneEq plane = {0, 0, 0, -(edge * f.sign + r)};
            (a == 0 ? plane.a : plane.b) = f.sign;
            if (!PrimitiveTests::segment_plane_hit(&hit, c, v, plane)) continue;
        }
        const float z = c.z + v.z * hit;
        const float other = (o == 0 ? c.x + v.x * hit : c.y + v.y * hit);
        if (other >= lo[o] && other <= hi[o]) {
            if (scs_ranges_overlap(z - half, z + half, box.min.z, box.max.z)) {
                *t = hit;
                return true;
            }
        } else if (other >= lo[o] - r && other <= hi[o] + r) {
            // Marked whatever the heights here: a cylinder that passes the face's plane above the
            // box may have come down by the time it reaches the corner.
            marked[f.edge_a] = marked[f.edge_b] = true;
        }
    }

    // The marked vertical edges as circles of radius r in the horizontal plane.
    const float edge_x[4] = {box.max.x, box.max.x, box.min.x, box.min.x};
    const float edge_y[4] = {box.max.y, box.min.y, box.min.y, box.max.y};
    for (int k = 0; k < 4; ++k) {
        if (!marked[k]) continue;
        float hit;
        if (!PrimitiveTests::point_sphere_sweep_flat(&hit, c, v, {edge_x[k], edge_y[k], 0}, r, 2)) continue;
        if (!scs_beyond(c.x + v.x * hit, edge_x[k], box.min.x, box.max.x) ||
            !scs_beyond(c.y + v.y * hit, edge_y[k], box.min.y, box.max.y))
            continue; // met from inside the box's footprint: not this edge's side
        const float z = c.z + v.z * hit;
        if (!scs_ranges_overlap(z - half, z + half, box.min.z, box.max.z)) continue;
        *t = hit;
        return true;
    }
    return false;
}

namespace {
// The cylinder's centre and a displacement taken into the oriented box's frame; the cylinder
// keeps that frame's z as its axis.
BoundBox scs_into_obox_frame(D3DVECTOR& centre, D3DVECTOR& displacement, const OBox& box) {
    BoundBox local;
    D3DMATRIX m;
    PrimitiveTests::obox_to_frame(local, m, box);
    point_transform(centre, m);
    vector_transform(displacement, m);
    return local;
}
} // namespace

bool SphereCylinderSweeps::cylinder_obox_sweep(float* t, const D3DVECTOR& centre, float radius, float height,
                                               const D3DVECTOR& displacement, const OBox& box) {
    D3DVECTOR c = centre, v = displacement;
    const BoundBox local = scs_into_obox_frame(c, v, box);
    return cylinder_box_sweep(t, c, radius, height, v, local);
}

bool SphereCylinderSweeps::box_cylinder_sweep(float* t, const BoundBox& box, const D3DVECTOR& displacement,
                                              const D3DVECTOR& centre, float radius, float height) {
    return cylinder_box_sweep(t, centre, radius, height, vector_negate(displacement), box);
}

bool SphereCylinderSweeps::obox_cylinder_sweep(float* t, const OBox& box, const D3DVECTOR& displacement,
                                               const D3DVECTOR& centre, float radius, float height) {
    D3DVECTOR c = centre, v = displacement;
    const BoundBox local = scs_into_obox_frame(c, v, box);
    return cylinder_box_sweep(t, c, radius, height, vector_negate(v), local);
}

bool SphereCylinderSweeps::sphere_box_sweep(float* t, const BoundSphere& sphere, const D3DVECTOR& v,
                                            const BoundBox& box) {
    const D3DVECTOR& c = sphere.centre;
    const float r = sphere.radius;
    // Already overlapping (not merely touching): contact from the start.
    if (point_box_distance_sq(c.x, c.y, c.z, box) < r * r) {
        *t = 0;
        return true;
    }
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};

    // Faces -x, +x, -y, +y, -z, +z pushed out by r; the hit must land on the face itself.
    for (int a = 0; a < 3; ++a) {
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? -1.0f : 1.0f;
            PlaneEq plane = {0, 0, 0, side == 0 ? lo[a] - r : -hi[a] - r};
            (a == 0 ? plane.a : a == 1 ? plane.b : plane.c) = sign;
            float hit;
            if (!PrimitiveTests::segment_plane_hit(&hit, c, v, plane)) continue;
            const D3DVECTOR p = scs_at(c, v, hit);
            const float at[3] = {p.x, p.y, p.z};
            bool on_face = true;
            for (int k = 0; k < 3; ++k)
                if (k != a && (at[k] < lo[k] || at[k] > hi[k])) on_face = false;
            if (on_face) {
                *t = hit;
                return true;
            }
        }
    }

    // Edges as circles of radius r around their lines: along z, then y, then x.
    const int edge_axes[3] = {2, 1, 0};
    for (int axis : edge_axes) {
        const int u = axis == 0 ? 1 : 0, w = axis == 2 ? 1 : 2; // the two other axes, in order
        const float us[4] = {lo[u], hi[u], hi[u], lo[u]}, ws[4] = {lo[w], lo[w], hi[w], hi[w]};
        for (int k = 0; k < 4; ++k) {
            float point[3] = {0, 0, 0};
            point[u] = us[k];
            point[w] = ws[k];
            float hit;
            if (!PrimitiveTests::point_sphere_sweep_flat(&hit, c, v, {point[0], point[1], point[2]}, r, axis))
                continue;
            const D3DVECTOR p = scs_at(c, v, hit);
            const float at[3] = {p.x, p.y, p.z};
            // The hit must lie along the edge and on its outer side: a circle round a far edge is
            // also met by a path that has gone through the box already.
            if (at[axis] >= lo[axis] && at[axis] <= hi[axis] && scs_beyond(at[u], us[k], lo[u], hi[u]) &&
                scs_beyond(at[w], ws[k], lo[w], hi[w])) {
                *t = hit;
                return true;
            }
        }
    }

    // Corners as spheres of radius r: the four at min.z, then the four at max.z.
    const float xs[4] = {box.min.x, box.max.x, box.max.x, box.min.x};
    const float ys[4] = {box.min.y, box.min.y, box.max.y, box.max.y};
    for (float z : {box.min.z, box.max.z}) {
        for (int k = 0; k < 4; ++k) {
            float hit;
            if (!CollisionTests::point_sphere_sweep(&hit, c, v, BoundSphere{{xs[k], ys[k], z}, r})) continue;
            const D3DVECTOR p = scs_at(c, v, hit);
            if (scs_beyond(p.x, xs[k], box.min.x, box.max.x) &&
                scs_beyond(p.y, ys[k], box.min.y, box.max.y) && scs_beyond(p.z, z, box.min.z, box.max.z)) {
                *t = hit;
                return true;
            }
        }
    }
    return false;
}

bool SphereCylinderSweeps::sphere_obox_sweep(float* t, const D3DVECTOR& centre, float radius,
                                             const D3DVECTOR& displacement, const OBox& box) {
    BoundSphere s = {centre, radius};
    D3DVECTOR v = displacement;
    const BoundBox local = scs_into_obox_frame(s.centre, v, box);
    return sphere_box_sweep(t, s, v, local);
}

bool SphereCylinderSweeps::cylinder_cylinder_sweep(float* t, const D3DVECTOR& c1, float r1, float h1,
                                                   const D3DVECTOR& v, const D3DVECTOR& c2, float r2,
                                                   float h2) {
    if (r1 == 0 || h1 == 0 || r2 == 0 || h2 == 0) return false;
    float hit;
    if (!PrimitiveTests::sphere_sphere_sweep(&hit, {{c1.x, c1.y, 0}, r1}, {v.x, v.y, 0},
                                             {{c2.x, c2.y, 0}, r2}))
        return false;
    const float bottom2 = c2.z - h2 / 2, top2 = c2.z + h2 / 2;
    {
        const float bottom1 = c1.z - h1 / 2 + v.z * hit, top1 = c1.z + h1 / 2 + v.z * hit;
        if (scs_ranges_overlap(bottom1, top1, bottom2, top2) && bottom2 != top1 && bottom1 != top2) {
            *t = hit;
            return true;
        }
    }
    // Through the caps: only when closing in vertically.
    if (v.z == 0 || (c1.z > c2.z && v.z > 0) || (c1.z < c2.z && v.z < 0)) return false;
    const float bottom1 = c1.z - h1 / 2, top1 = c1.z + h1 / 2;
    if (v.z > 0) {
        if (bottom2 < top1) return false;
        hit = (bottom2 - top1) / v.z;
    } else {
        if (top2 > bottom1) return false;
        hit = (top2 - bottom1) / v.z;
    }
    if (!(hit >= 0 && hit <= 1)) return false;
    const float dx = c1.x + v.x * hit - c2.x, dy = c1.y + v.y * hit - c2.y;
    if (!(dx * dx + dy * dy < (r1 + r2) * (r1 + r2))) return false;
    *t = hit;
    return true;
}

bool SphereCylinderSweeps::sphere_cylinder_sweep(float* t, const D3DVECTOR& c, float rs, const D3DVECTOR& v,
                                                 const D3DVECTOR& p, float rc, float h) {
    if (rs == 0 || rc == 0 || h == 0) return false;
    const float bottom = p.z - h / 2, top = p.z + h / 2;
    float hit;
    if (!PrimitiveTests::sphere_sphere_sweep(&hit, {{c.x, c.y, 0}, rs}, {v.x, v.y, 0}, {{p.x, p.y, 0}, rc}))
        return false;
    // Side.
    const float z = c.z + v.z * hit;
    if (bottom <= z && z <= top) {
        *t = hit;
        return true;
    }
    // Top cap then bottom cap. Beside the cap's disc the sphere meets the rim, the torus round
    // its edge; only the torus's outer side toward the cap counts, since a path that has passed
    // through the cylinder meets its inner side too.
    const PlaneEq caps[2] = {{0, 0, 1, -top}, {0, 0, -1, bottom}};
    const float rims[2] = {top, bottom};
    for (int k = 0; k < 2; ++k) {
        if (PrimitiveTests::sphere_plane_sweep(&hit, c, rs, v, caps[k])) {
            const float dx = c.x + v.x * hit - p.x, dy = c.y + v.y * hit - p.y;
            if (dx * dx + dy * dy <= rc * rc) {
                *t = hit;
                return true;
            }
        }
        if (!PrimitiveTests::point_torus_sweep(&hit, c, v, {p.x, p.y, rims[k]}, rc, rs)) continue;
        const D3DVECTOR q = scs_at(c, v, hit);
        const bool outer = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) >= rc * rc;
        if (outer && (k == 0 ? q.z >= top : q.z <= bottom)) {
            *t = hit;
            return true;
        }
    }
    return false;
}
