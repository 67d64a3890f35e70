/*
 * Finds whether a box moved by a displacement meets a still box, and at what fraction of the step.
 * Two axis-aligned boxes are settled by intersecting their contact times axis by axis. The three
 * entry points that try both directions first compare the boxes' circles seen from above, which
 * rejects distant pairs and tells the exact sweep whether contact at the start is possible. The
 * sweep then runs in one box's frame and, if nothing is met, in the other's, because a corner of
 * either box may be what strikes a face of the other.
 */
#include "nav/BoxSweeps.h"

#include "nav/BoxCylinderTests.h"
#include "nav/PrimitiveTests.h"
#include "render/Math3D.h"

#include <algorithm>
#include <cmath>

namespace {
// The horizontal circle around an oriented box: its centre and half the diagonal of its first
// two edges.
BoundSphere bsw_circle(const OBox& b) {
    // Edges of length 6 and 8 give a radius of 0.5 * sqrt(100) = 5. The circle covers the
    // footprint only while these two edges are the horizontal ones and perpendicular.
    return {{b.center.x, b.center.y, 0}, 0.5f * std::sqrt(length_sq(b.edge_1) + length_sq(b.edge_2))};
}

BoundSphere bsw_circle(const BoundBox& b) {
    const float dx = b.max.x - b.min.x, dy = b.max.y - b.min.y;
    return {{(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, 0}, 0.5f * std::sqrt(dx * dx + dy * dy)};
}

// The circle pretest: false when the circles never meet during the step; start_contact is set
// when they touch from the start.
bool bsw_circles_meet(const BoundSphere& moving, const D3DVECTOR& v, const BoundSphere& still,
                      bool& start_contact) {
    float t = -1;
    // On a miss start_contact stays unset, so callers must return before reading it. Heights are
    // flattened to 0 on both sides, which leaves vertical separation to the exact sweep.
    if (!PrimitiveTests::sphere_sphere_sweep(&t, moving, {v.x, v.y, 0}, still)) return false;
    start_contact = t == 0;
    return true;
}
} // namespace

bool BoxSweeps::box_box_sweep(float* t, const BoundBox& a, const D3DVECTOR& v, const BoundBox& b) {
    const float a1[3] = {a.min.x, a.min.y, a.min.z}, a2[3] = {a.max.x, a.max.y, a.max.z};
    const float b1[3] = {b.min.x, b.min.y, b.min.z}, b2[3] = {b.max.x, b.max.y, b.max.z};
    const float d[3] = {v.x, v.y, v.z};
    float enter = 0, leave = 1;
    for (int k = 0; k < 3; ++k) {
        if (d[k] != 0) {
            // The smallest quotient is the first touch on this axis and the largest the last,
            // whichever way d points. With a on [0, 1], b on [3, 4] and d = 4 they are 0.5, 0.75,
            // 0.75 and 1, so contact lasts from 0.5 to 1.
            const float q[4] = {(b1[k] - a2[k]) / d[k], (b1[k] - a1[k]) / d[k], (b2[k] - a2[k]) / d[k],
                                (b2[k] - a1[k]) / d[k]};
            enter = std::max(enter, *std::min_element(q, q + 4));
            leave = std::min(leave, *std::max_element(q, q + 4));
            // The comparison is strict, so boxes that touch for a single instant still meet.
            if (leave < enter) return false;
        } else if (!(a1[k] <= b2[k] && b1[k] <= a2[k])) {
            // Without motion on this axis a gap can never close, and dividing by d would be
            // meaningless.
            return false;
        }
    }
    *t = enter;
    return true;
}

bool BoxSweeps::obox_box_sweep(float* t, const OBox& moving, const D3DVECTOR& v, const BoundBox& still,
                               bool start_contact) {
    // The face sweep looks for a plane reached from the front, so a box that already reaches
    // inside has to be caught before it.
    if (start_contact) {
        if (still.contains_point(moving.center)) {
            *t = 0;
            return true;
        }
        // The signs pick one end of each edge, giving the eight corners: centre x 10 with only
        // edge_1.x = 4 yields 12 for s1 = -1 and 8 for s1 = 1.
        for (int s1 = -1; s1 <= 1; s1 += 2) {
            for (int s2 = -1; s2 <= 1; s2 += 2) {
                for (int s3 = -1; s3 <= 1; s3 += 2) {
                    const D3DVECTOR corner = {
                        moving.center.x -
                            0.5f * (s1 * moving.edge_1.x + s2 * moving.edge_2.x + s3 * moving.edge_3.x),
                        moving.center.y -
                            0.5f * (s1 * moving.edge_1.y + s2 * moving.edge_2.y + s3 * moving.edge_3.y),
                        moving.center.z -
                            0.5f * (s1 * moving.edge_1.z + s2 * moving.edge_2.z + s3 * moving.edge_3.z)};
                    if (still.contains_point(corner)) {
                        *t = 0;
                        return true;
                    }
                }
            }
        }
    }
    // The faces of the still box moved to the origin.
    const D3DVECTOR size = {still.max.x - still.min.x, still.max.y - still.min.y, still.max.z - still.min.z};
    // The face sweep expects a box that starts at the origin. A still box from x = 5 to 8 becomes
    // [0, 3], and a moving centre at x = 4 becomes -1; the displacement is unaffected by the
    // shift.
    OBox local = moving;
    if (still.min.x != 0 || still.min.y != 0 || still.min.z != 0) {
        local.center.x -= still.min.x;
        local.center.y -= still.min.y;
        local.center.z -= still.min.z;
    }
    const PlaneEq faces[6] = {{0, 0, 1, -size.z}, {0, 0, -1, 0}, {1, 0, 0, -size.x},
                              {0, 1, 0, -size.y}, {-1, 0, 0, 0}, {0, -1, 0, 0}};
    for (const PlaneEq& face : faces)
        if (BoxCylinderTests::obox_face_sweep(t, local, v, face, size)) return true;
    return false;
}

namespace {
// `moving` and its displacement taken into the frame of `frame`, then swept against it there.
bool bsw_sweep_in_frame(float* t, const OBox& frame, const OBox& moving, const D3DVECTOR& v,
                        bool start_contact) {
    // obox_to_frame fills both the bounds and the matrix, so it has to run before the two
    // transforms. The resulting t is a fraction of the same step and needs no conversion back.
    BoundBox local;
    D3DMATRIX m;
    PrimitiveTests::obox_to_frame(local, m, frame);
    OBox moved;
    PrimitiveTests::obox_transform_to(moved, moving, m);
    D3DVECTOR lv;
    vector_transform(lv, v, m);
    return BoxSweeps::obox_box_sweep(t, moved, lv, local, start_contact);
}
} // namespace

bool BoxSweeps::obox_obox_sweep(float* t, const OBox& a, const D3DVECTOR& v, const OBox& b) {
    bool start_contact;
    if (!bsw_circles_meet(bsw_circle(a), v, bsw_circle(b), start_contact)) return false;
    // In B's frame with A moving, then in A's frame with B moving the other way.
    return bsw_sweep_in_frame(t, b, a, v, start_contact) ||
           bsw_sweep_in_frame(t, a, b, vector_negate(v), start_contact);
}

bool BoxSweeps::obox_box_sweep_both(float* t, const OBox& a, const D3DVECTOR& v, const BoundBox& b) {
    bool start_contact;
    if (!bsw_circles_meet(bsw_circle(a), v, bsw_circle(b), start_contact)) return false;
    return obox_box_sweep(t, a, v, b, start_contact) ||
           bsw_sweep_in_frame(t, a, OBox::from_bounds(b), vector_negate(v), start_contact);
}

bool BoxSweeps::box_obox_sweep(float* t, const BoundBox& a, const D3DVECTOR& v, const OBox& b) {
    bool start_contact;
    if (!bsw_circles_meet(bsw_circle(a), v, bsw_circle(b), start_contact)) return false;
    // The axis-aligned box is the moving one here, so the first try holds it still and moves b by
    // -v; the second goes into b's frame and keeps v as it is.
    return obox_box_sweep(t, b, vector_negate(v), a, start_contact) ||
           bsw_sweep_in_frame(t, b, OBox::from_bounds(a), v, start_contact);
}
