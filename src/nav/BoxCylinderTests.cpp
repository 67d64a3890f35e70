#include "nav/BoxCylinderTests.h"

#include "nav/Clipping.h"
#include "nav/PrimitiveTests.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
float bct_axis(const D3DVECTOR& v, int a) {
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}
float& bct_axis(D3DVECTOR& v, int a) {
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

int bct_face_axis(const PlaneEq& face) {
    return face.a != 0 ? 0 : face.b != 0 ? 1 : 2;
}
float bct_face_normal(const PlaneEq& face, int a) {
    return a == 0 ? face.a : a == 1 ? face.b : face.c;
}

// Corner k of the box: bit 2 the sign of edge_1, bit 1 of edge_2, bit 0 of edge_3 (set = +).
D3DVECTOR bct_corner(const OBox& b, int k) {
    static constexpr float HALF[2] = {-0.5f, 0.5f};
    const float s1 = HALF[(k >> 2) & 1], s2 = HALF[(k >> 1) & 1], s3 = HALF[k & 1];
    return {b.center.x + s1 * b.edge_1.x + s2 * b.edge_2.x + s3 * b.edge_3.x,
            b.center.y + s1 * b.edge_1.y + s2 * b.edge_2.y + s3 * b.edge_3.y,
            b.center.z + s1 * b.edge_1.z + s2 * b.edge_2.z + s3 * b.edge_3.z};
}

float bct_plane_value(const PlaneEq& p, const D3DVECTOR& v) {
    return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}
} // namespace

bool BoxCylinderTests::obox_face_overlap(const OBox& box, const PlaneEq& face, const D3DVECTOR& e) {
    const int a = bct_face_axis(face);
    const float at = -face.d / bct_face_normal(face, a);
    // The face rectangle's range box and corners.
    D3DVECTOR lo = {0, 0, 0}, hi = e;
    bct_axis(lo, a) = bct_axis(hi, a) = at;
    const int u = a == 0 ? 1 : 0, v = a == 2 ? 1 : 2;
    D3DVECTOR rect[4];
    for (int k = 0; k < 4; ++k) {
        rect[k] = lo;
        bct_axis(rect[k], u) = (k == 1 || k == 2) ? bct_axis(e, u) : 0;
        bct_axis(rect[k], v) = (k >= 2) ? bct_axis(e, v) : 0;
    }
    int shared = ~0;
    for (int k = 0; k < 8; ++k) {
        const D3DVECTOR c = bct_corner(box, k);
        shared &= Clipping::outcode_3d(c.x, c.y, c.z, lo.x, hi.x, lo.y, hi.y, lo.z, hi.z);
    }
    if (shared) return false;

    // The oriented box's six faces as separating planes: -A1 through C0, A1 through C7, ...
    const D3DVECTOR c0 = bct_corner(box, 0), c7 = bct_corner(box, 7);
    const D3DVECTOR* edges[3] = {&box.edge_1, &box.edge_2, &box.edge_3};
    for (int i = 0; i < 3; ++i) {
        for (int side = 0; side < 2; ++side) {
            PlaneEq plane;
            if (side == 0)
                plane_eq_from_point_normal(plane, c0, vector_negate(*edges[i]));
            else
                plane_eq_from_point_normal(plane, c7, *edges[i]);
            bool all_in_front = true;
            for (const D3DVECTOR& r : rect)
                if (!(bct_plane_value(plane, r) > 0)) all_in_front = false;
            if (all_in_front) return false;
        }
    }
    return true;
}

bool BoxCylinderTests::obox_face_sweep(float* t, const OBox& box, const D3DVECTOR& d, const PlaneEq& face,
                                       const D3DVECTOR& e) {
    const int a = bct_face_axis(face);
    const float n = bct_face_normal(face, a);
    const float p[3] = {bct_axis(box.edge_1, a) * n, bct_axis(box.edge_2, a) * n,
                        bct_axis(box.edge_3, a) * n};
    const float reach = (std::fabs(p[0]) + std::fabs(p[1]) + std::fabs(p[2])) / 2;
    float hit;
    if (!PrimitiveTests::sphere_plane_sweep(&hit, box.center, reach, d, face)) return false;
    if (hit == 0) {
        // In touch with the plane already: contact only when moving into the face.
        if (bct_axis(d, a) * n < 0 && obox_face_overlap(box, face, e)) {
            *t = 0;
            return true;
        }
        return false;
    }

    const D3DVECTOR* edges[3] = {&box.edge_1, &box.edge_2, &box.edge_3};
    const D3DVECTOR centre = {box.center.x + hit * d.x, box.center.y + hit * d.y, box.center.z + hit * d.z};
    bool parallel[3];
    float s[3];
    int parallel_count = 0;
    for (int i = 0; i < 3; ++i) {
        parallel[i] = std::fabs(p[i]) < 0.0001f;
        parallel_count += parallel[i];
        s[i] = p[i] < 0 ? -1.0f : 1.0f;
    }
    const int u = a == 0 ? 1 : 0, v = a == 2 ? 1 : 2;
    const float eu = bct_axis(e, u), ev = bct_axis(e, v);
    // centre - (w1 * A1 + w2 * A2 + w3 * A3) / 2 in (u, v).
    auto point = [&](float w1, float w2, float w3, float& pu, float& pv) {
        const float w[3] = {w1, w2, w3};
        pu = bct_axis(centre, u);
        pv = bct_axis(centre, v);
        for (int i = 0; i < 3; ++i) {
            pu -= w[i] * bct_axis(*edges[i], u) / 2;
            pv -= w[i] * bct_axis(*edges[i], v) / 2;
        }
    };
    bool met = false;
    if (parallel_count >= 2) {
        // A face of the box lies in the plane: the quadrilateral against the rectangle.
        const int k = !parallel[0] ? 0 : !parallel[1] ? 1 : 2;
        const int i = k == 0 ? 1 : 0, j = k == 2 ? 1 : 2;
        float quad[8];
        const float signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
        for (int q = 0; q < 4; ++q) {
            float w[3];
            w[k] = s[k];
            w[i] = signs[q][0];
            w[j] = signs[q][1];
            point(w[0], w[1], w[2], quad[2 * q], quad[2 * q + 1]);
        }
        met = Clipping::polygon_overlaps_rect(quad, 4, 0, eu, 0, ev);
    } else if (parallel_count == 1) {
        // An edge lies in the plane.
        const int k = parallel[0] ? 0 : parallel[1] ? 1 : 2;
        float w1[3] = {s[0], s[1], s[2]}, w2[3] = {s[0], s[1], s[2]};
        w1[k] = 1;
        w2[k] = -1;
        float x1, y1, x2, y2;
        point(w1[0], w1[1], w1[2], x1, y1);
        point(w2[0], w2[1], w2[2], x2, y2);
        met = Clipping::clip_segment_2d(x1, y1, x2, y2, 0, eu, 0, ev) == 1;
    } else {
        float cu, cv;
        point(s[0], s[1], s[2], cu, cv);
        met = cu >= 0 && cu <= eu && cv >= 0 && cv <= ev;
    }
    if (!met) return false;
    *t = hit;
    return true;
}

namespace {
// The corners of an oriented box with their region codes against a box.
struct BctCorners {
    D3DVECTOR at[8];
    int code[8];
    int shared; // the bits all eight share
};

void bct_corner_codes(BctCorners& c, const OBox& obox, const BoundBox& box) {
    // The half edges once, not at every corner: each corner is then summed as bct_corner sums
    // it, the centre first, so that it comes out the same to the last bit.
    const D3DVECTOR* edges[3] = {&obox.edge_1, &obox.edge_2, &obox.edge_3};
    float half[3][3]; // edge i's half along each axis
    for (int i = 0; i < 3; ++i) {
        half[i][0] = 0.5f * edges[i]->x;
        half[i][1] = 0.5f * edges[i]->y;
        half[i][2] = 0.5f * edges[i]->z;
    }
    const float centre[3] = {obox.center.x, obox.center.y, obox.center.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
    constexpr int BELOW[3] = {Clipping::X_BELOW, Clipping::Y_BELOW, Clipping::Z_BELOW};
    constexpr int ABOVE[3] = {Clipping::X_ABOVE, Clipping::Y_ABOVE, Clipping::Z_ABOVE};
    float at[3][8];
#if defined(__SSE2__)
    // Four corners to a vector: corners 0..3 take edge 1 backwards, 4..7 forwards; within each
    // four, edge 2 backwards, backwards, forwards, forwards and edge 3 in turn. Their codes are
    // made four at a time from the comparisons' masks.
    __m128i codes[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
    for (int axis = 0; axis < 3; ++axis) {
        const float h1 = half[0][axis], h2 = half[1][axis], h3 = half[2][axis];
        const __m128 e2 = _mm_setr_ps(-h2, -h2, h2, h2), e3 = _mm_setr_ps(-h3, h3, -h3, h3);
        const __m128 low = _mm_set1_ps(lo[axis]), high = _mm_set1_ps(hi[axis]);
        const __m128i below = _mm_set1_epi32(BELOW[axis]), above = _mm_set1_epi32(ABOVE[axis]);
        for (int four = 0; four < 2; ++four) {
            const __m128 start = _mm_set1_ps(centre[axis] + (four ? h1 : -h1));
            const __m128 v = _mm_add_ps(_mm_add_ps(start, e2), e3);
            _mm_storeu_ps(at[axis] + 4 * four, v);
            const __m128i over = _mm_and_si128(_mm_castps_si128(_mm_cmpgt_ps(v, high)), above);
            const __m128i under = _mm_and_si128(_mm_castps_si128(_mm_cmplt_ps(v, low)), below);
            codes[four] = _mm_or_si128(codes[four], _mm_or_si128(over, under));
        }
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(c.code), codes[0]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(c.code + 4), codes[1]);
#else
    for (int k = 0; k < 8; ++k)
        c.code[k] = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 8; ++k) {
            const float h1 = (k & 4) ? half[0][axis] : -half[0][axis];
            const float h2 = (k & 2) ? half[1][axis] : -half[1][axis];
            const float h3 = (k & 1) ? half[2][axis] : -half[2][axis];
            const float v = centre[axis] + h1 + h2 + h3;
            at[axis][k] = v;
            c.code[k] |= (v > hi[axis] ? ABOVE[axis] : 0) | (v < lo[axis] ? BELOW[axis] : 0);
        }
#endif
    c.shared = ~0;
    for (int k = 0; k < 8; ++k) {
        c.at[k] = {at[0][k], at[1][k], at[2][k]};
        c.shared &= c.code[k];
    }
}

// The 12 edges against the box. An edge whose ends share an outside bit misses it and one with
// an end inside meets it, as the clipping loop would find on its first pass.
bool bct_edges_hit(const BctCorners& c, const OBox& obox, const BoundBox& box) {
    if (box.contains_point(obox.center)) return true;
    for (int k = 0; k < 8; ++k) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (k & bit) continue;
            const int m = k | bit;
            if (c.code[k] & c.code[m]) continue;
            if (c.code[k] == 0 || c.code[m] == 0) return true;
            const D3DVECTOR& p = c.at[k];
            const D3DVECTOR& q = c.at[m];
            if (Clipping::segment_meets_box(p.x, p.y, p.z, q.x, q.y, q.z, box.min.x, box.max.x, box.min.y,
                                            box.max.y, box.min.z, box.max.z))
                return true;
        }
    }
    return false;
}
} // namespace

bool BoxCylinderTests::obox_edges_hit_box(const OBox& obox, const BoundBox& box) {
    BctCorners c;
    bct_corner_codes(c, obox, box);
    return bct_edges_hit(c, obox, box);
}

bool BoxCylinderTests::obox_box_overlap(const OBox& obox, const BoundBox& box) {
    BctCorners c;
    bct_corner_codes(c, obox, box);
    // All corners beyond one face of the box: a plane parts the two, and neither box's edges
    // can meet the other.
    if (c.shared) return false;
    if (bct_edges_hit(c, obox, box)) return true;
    BoundBox local;
    D3DMATRIX m;
    PrimitiveTests::obox_to_frame(local, m, obox);
    OBox other;
    PrimitiveTests::obox_from_box_transformed(other, box, m);
    return obox_edges_hit_box(other, local);
}

bool BoxCylinderTests::cylinders_overlap_in_wedge(const D3DVECTOR& c1, float r1, float h1,
                                                  const PlaneEq& plane1, const PlaneEq& plane2,
                                                  const D3DVECTOR& c2, float r2, float h2) {
    if (bct_plane_value(plane1, c2) + r2 < 0 || bct_plane_value(plane2, c2) + r2 < 0) return false;
    if (bct_plane_value(plane1, c1) + r1 < 0 || bct_plane_value(plane2, c1) + r1 < 0) return false;
    const float dx = c1.x - c2.x, dy = c1.y - c2.y;
    if (dx * dx + dy * dy > (r1 + r2) * (r1 + r2)) return false;
    return c1.z - h1 / 2 <= c2.z + h2 / 2 && c2.z - h2 / 2 <= c1.z + h1 / 2;
}

bool BoxCylinderTests::cylinder_sphere_overlap_in_wedge(const D3DVECTOR& cc, float rc, float h,
                                                        const PlaneEq& plane1, const PlaneEq& plane2,
                                                        const D3DVECTOR& sc, float rs) {
    if (!PrimitiveTests::cylinder_sphere_overlap(cc, rc, h, sc, rs)) return false;
    // The sphere's radius where it meets the cylinder: its cross-section at the nearer cap when
    // the centre lies beyond one.
    const float bottom = cc.z - h / 2, top = cc.z + h / 2;
    float e = rs;
    if (sc.z > top) e = std::sqrt(rs * rs - (sc.z - top) * (sc.z - top));
    if (sc.z < bottom) e = std::sqrt(rs * rs - (bottom - sc.z) * (bottom - sc.z));
    return bct_plane_value(plane1, sc) + e >= 0 && bct_plane_value(plane2, sc) + e >= 0;
}

namespace {
float bct_line_value(const PlaneEq& p, float x, float y) {
    return p.a * x + p.b * y + p.d;
}

// Cuts the polygon (clockwise, up to `capacity` points) to the front of the plane's line.
int bct_cut_polygon(const float* in, int n, float* out, const PlaneEq& plane) {
    int count = 0;
    for (int k = 0; k < n; ++k) {
        const int m = (k + 1) % n;
        const float kx = in[2 * k], ky = in[2 * k + 1], mx = in[2 * m], my = in[2 * m + 1];
        const float vk = bct_line_value(plane, kx, ky), vm = bct_line_value(plane, mx, my);
        if (vk >= 0) {
            out[2 * count] = kx;
            out[2 * count + 1] = ky;
            ++count;
        }
        if ((vk < 0) != (vm < 0)) {
            // The edge's line a1 x + b1 y + c1 = 0 against the plane's line.
            const float a1 = my - ky, b1 = kx - mx, c1 = -(a1 * kx + b1 * ky);
            float x, y;
            if (PrimitiveTests::solve_linear_pair(&x, &y, a1, b1, c1, plane.a, plane.b, plane.d)) {
                out[2 * count] = x;
                out[2 * count + 1] = y;
                ++count;
            }
        }
    }
    return count;
}
} // namespace

bool BoxCylinderTests::cylinder_box_overlap_in_wedge(const D3DVECTOR& c, float r, float h,
                                                     const PlaneEq& plane1, const PlaneEq& plane2,
                                                     const BoundBox& box) {
    const D3DVECTOR box_centre = {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2,
                                  (box.min.z + box.max.z) / 2};
    const float half_x = (box.max.x - box.min.x) / 2, half_y = (box.max.y - box.min.y) / 2;
    const float bound_r = std::sqrt(half_x * half_x + half_y * half_y);
    if (!PrimitiveTests::cylinders_overlap(c, r, h, box_centre, bound_r, box.max.z - box.min.z)) return false;
    for (const PlaneEq* plane : {&plane1, &plane2}) {
        if (bct_line_value(*plane, c.x, c.y) < -r) return false;
        if (bct_line_value(*plane, box_centre.x, box_centre.y) < -bound_r) return false;
    }

    // The footprint, cut to the wedge where the circle reaches behind a plane. Each cut adds
    // at most one point per plane to the convex polygon.
    float poly[2][16] = {
        {box.min.x, box.min.y, box.min.x, box.max.y, box.max.x, box.max.y, box.max.x, box.min.y}};
    int n = 4, cur = 0;
    for (const PlaneEq* plane : {&plane1, &plane2}) {
        if (r < bct_line_value(*plane, c.x, c.y)) continue;
        n = bct_cut_polygon(poly[cur], n, poly[1 - cur], *plane);
        cur = 1 - cur;
        if (n == 0) return false;
    }
    const float* p = poly[cur];

    // The circle against the convex polygon.
    bool outside[8] = {};
    bool any_outside = false;
    for (int k = 0; k < n; ++k) {
        const int m = (k + 1) % n;
        const float ex = p[2 * m] - p[2 * k], ey = p[2 * m + 1] - p[2 * k + 1];
        const float len = std::sqrt(ex * ex + ey * ey);
        if (len == 0) continue;
        // Clockwise: the inside lies to the right of each edge.
        const float dist = ((c.x - p[2 * k]) * ey - (c.y - p[2 * k + 1]) * ex) / len;
        if (dist < -r) return false;
        outside[k] = dist < 0;
        any_outside = any_outside || outside[k];
    }
    if (any_outside) {
        for (int k = 0; k < n; ++k) {
            const int before = (k + n - 1) % n;
            if (!(outside[k] && outside[before])) continue;
            const float dx = p[2 * k] - c.x, dy = p[2 * k + 1] - c.y;
            if (dx * dx + dy * dy > r * r) return false;
        }
    }
    return true;
}
