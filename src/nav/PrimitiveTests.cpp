/*
 * Answers geometric questions about simple shapes: whether two overlap, and when a moving one
 * first touches a still one. A sweep returns true with t as the fraction of the displacement
 * covered at first contact. Most sweeps are reduced to a simpler one, by growing the still shape
 * or by letting the other shape move backwards, and then passed to the point or sphere tests
 * elsewhere. The torus alone needs a quartic, whose first root is found by sampling, then Newton
 * steps, then halving. Cylinders stand upright along z, with their centre at half height.
 */
#include "nav/PrimitiveTests.h"

#include "nav/CollisionTests.h"
#include "nav/SphereCylinderSweeps.h"

#include <cmath>
#include <limits>

namespace {
// This is a distance only for a unit normal; otherwise it is the distance times the normal's
// length.
float prim_plane_value(const PlaneEq& p, const D3DVECTOR& v) {
    return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}
} // namespace

// ---- Overlaps

bool PrimitiveTests::spheres_overlap(const D3DVECTOR& c1, float r1, const D3DVECTOR& c2, float r2) {
    const D3DVECTOR d = {c1.x - c2.x, c1.y - c2.y, c1.z - c2.z};
    // Comparing squares saves the root, and touching counts: radii 1 and 2 at distance 3 give 9
    // against 9.
    return (r1 + r2) * (r1 + r2) >= length_sq(d);
}

bool PrimitiveTests::cylinders_overlap(const D3DVECTOR& c1, float r1, float h1, const D3DVECTOR& c2, float r2,
                                       float h2) {
    const float dx = c1.x - c2.x, dy = c1.y - c2.y;
    // Upright cylinders overlap when their circles and their height ranges both do. Heights 4 and
    // 2 just touch with centres 3 apart.
    return dx * dx + dy * dy <= (r1 + r2) * (r1 + r2) && std::fabs(c1.z - c2.z) <= (h1 + h2) / 2;
}

bool PrimitiveTests::cylinder_sphere_overlap(const D3DVECTOR& cc, float rc, float h, const D3DVECTOR& sc,
                                             float rs) {
    const float bottom = cc.z - h / 2, top = cc.z + h / 2;
    float e;
    if (bottom <= sc.z && sc.z <= top) {
        e = rs;
    } else if (sc.z > top && sc.z < top + rs) {
        // Above or below the cylinder, what counts is the circle the sphere cuts in the plane of
        // the cap: radius 5 with its centre 3 above the top leaves a circle of radius 4. The test
        // then becomes circle against circle. A sphere that merely touches the cap's plane falls
        // through to false.
        e = std::sqrt(rs * rs - (sc.z - top) * (sc.z - top));
    } else if (sc.z < bottom && sc.z > bottom - rs) {
        e = std::sqrt(rs * rs - (bottom - sc.z) * (bottom - sc.z));
    } else {
        return false;
    }
    const float dx = cc.x - sc.x, dy = cc.y - sc.y;
    return dx * dx + dy * dy <= (rc + e) * (rc + e);
}

bool PrimitiveTests::cylinder_box_overlap(const D3DVECTOR& c, float r, float h, const BoundBox& box) {
    const float bottom = c.z - h / 2, top = c.z + h / 2;
    if (!(top >= box.min.z && box.max.z >= bottom)) return false;
    // A quick test against the box grown by r on each side. It lets through points near a corner
    // that are still too far away, which the end of the function sorts out.
    if (!(box.min.x - r <= c.x && c.x <= box.max.x + r && box.min.y - r <= c.y && c.y <= box.max.y + r))
        return false;
    // With x inside the box, the grown test has already shown y to be within r, so no distance is
    // needed; the same holds below with the axes swapped.
    if (box.min.x <= c.x && c.x <= box.max.x) return true;
    const float px = std::fabs(c.x - box.min.x) < std::fabs(c.x - box.max.x) ? box.min.x : box.max.x;
    if (box.min.y <= c.y && c.y <= box.max.y) return true;
    const float py = std::fabs(c.y - box.min.y) < std::fabs(c.y - box.max.y) ? box.min.y : box.max.y;
    // Outside on both axes the nearest corner decides: with a corner at (10, 10), r 5 and the
    // centre at (14, 14), the grown test passes but 32 exceeds 25.
    return (c.x - px) * (c.x - px) + (c.y - py) * (c.y - py) <= r * r;
}

bool PrimitiveTests::sphere_box_overlap(const D3DVECTOR& c, float r, const BoundBox& box) {
    if (!(box.min.x - r <= c.x && c.x <= box.max.x + r && box.min.y - r <= c.y && c.y <= box.max.y + r &&
          box.min.z - r <= c.z && c.z <= box.max.z + r))
        return false;
    // The distance is measured to the nearest point of the box, so it is 0 for a centre inside.
    return point_box_distance_sq(c.x, c.y, c.z, box) <= r * r;
}

// ---- Sweeps

bool PrimitiveTests::segment_plane_hit(float* t, const D3DVECTOR& start, const D3DVECTOR& displacement,
                                       const PlaneEq& plane) {
    // Height and approach both measured along the unit normal, so that a plane whose normal is
    // not of unit length gives the same t.
    D3DVECTOR n = {plane.a, plane.b, plane.c};
    const float norm = length(n);
    // A zero normal describes no plane, and dividing by it would spoil the height.
    if (norm == 0) return false;
    const float h = prim_plane_value(plane, start) / norm;
    if (h == 0) {
        *t = 0;
        return true;
    }
    // The plane is hit from its front side alone: a start behind it never hits.
    if (h < 0) return false;
    vector_mul_assign(n, 1 / norm);
    // This is the approach along the normal, negative towards the plane. From height 2 with an
    // approach of -4 the hit is at t 0.5; an approach shorter than the height does not reach.
    const float k = dot_product(n, displacement);
    if (k >= 0) return false;
    if (-k < h) return false;
    *t = -h / k;
    return true;
}

bool PrimitiveTests::sphere_plane_sweep(float* t, const D3DVECTOR& centre, float radius,
                                        const D3DVECTOR& displacement, const PlaneEq& plane) {
    // The value is compared with the radius directly, so the plane's normal must be of unit length
    // here. A centre behind the plane gives no hit, even if the sphere reaches through it.
    const float s = prim_plane_value(plane, centre);
    if (s < 0) return false;
    if (s <= radius) {
        *t = 0;
        return true;
    }
    const float k = plane.a * displacement.x + plane.b * displacement.y + plane.c * displacement.z;
    if (k >= 0) return false;
    // The sphere touches when its centre is one radius away: from distance 5 with radius 1 and an
    // approach of -8, t is 4 / 8 = 0.5.
    const float hit = -(s - radius) / k;
    if (hit > 1) return false;
    *t = hit;
    return true;
}

bool PrimitiveTests::point_sphere_sweep_flat(float* t, const D3DVECTOR& start, const D3DVECTOR& displacement,
                                             const D3DVECTOR& centre, float radius, int dropped_axis) {
    D3DVECTOR s = start, d = displacement;
    BoundSphere sphere = {centre, radius};
    float* s_axis[3] = {&s.x, &s.y, &s.z};
    float* d_axis[3] = {&d.x, &d.y, &d.z};
    float* c_axis[3] = {&sphere.centre.x, &sphere.centre.y, &sphere.centre.z};
    // Zeroing one axis in start, displacement and centre alike turns the sphere into an endless
    // cylinder along that axis. An index outside 0 to 2 drops nothing, leaving the plain sphere
    // test.
    if (dropped_axis >= 0 && dropped_axis < 3) {
        *s_axis[dropped_axis] = 0;
        *d_axis[dropped_axis] = 0;
        *c_axis[dropped_axis] = 0;
    }
    return CollisionTests::point_sphere_sweep(t, s, d, sphere);
}

bool PrimitiveTests::sphere_sphere_sweep(float* t, const BoundSphere& moving, const D3DVECTOR& displacement,
                                         const BoundSphere& still) {
    // The moving centre against the still sphere grown by the moving radius.
    if (moving.radius == 0 || still.radius == 0) return false;
    return CollisionTests::point_sphere_sweep(t, moving.centre, displacement,
                                              {still.centre, moving.radius + still.radius});
}

bool PrimitiveTests::point_torus_sweep(float* t, const D3DVECTOR& start, const D3DVECTOR& displacement,
                                       const D3DVECTOR& centre, float ring_radius, float tube_radius) {
    // The quartic is formed and solved in double: its coefficients cancel heavily in float.
    const double vx = double(start.x) - centre.x, vy = double(start.y) - centre.y,
                 vz = double(start.z) - centre.z;
    const double dx = displacement.x, dy = displacement.y, dz = displacement.z;
    const double big_r2 = double(ring_radius) * ring_radius;
    // The ring lies flat around z. A point v is on the tube where (v*v + R^2 - r^2)^2 = 4 R^2
    // (vx^2 + vy^2); putting v + t d into this gives the coefficients. With R 5 and r 1, v = (8,
    // 0, 0) gives c0 = 7744 - 6400, positive and outside, while (5, 0, 0) gives 2401 - 2500,
    // inside.
    const double e = vx * vx + vy * vy + vz * vz + big_r2 - double(tube_radius) * tube_radius;
    const double g = 2 * (vx * dx + vy * dy + vz * dz);
    const double l = dx * dx + dy * dy + dz * dz;
    const double vh2 = vx * vx + vy * vy;
    const double c0 = e * e - 4 * big_r2 * vh2;
    // A start inside or on the tube is in contact already; without motion nothing else is.
    if (c0 <= 0) {
        *t = 0;
        return true;
    }
    if (l * l <= 0) return false;
    const double c4 = l * l;
    const double c3 = 2 * g * l;
    const double c2 = g * g + 2 * e * l - 4 * big_r2 * (dx * dx + dy * dy);
    const double c1 = 2 * e * g - 8 * big_r2 * (vx * dx + vy * dy);
    const double root = quartic_first_root(c4, c3, c2, c1, c0, 0, 1);
    // The solver reports no root as -1 for this range. The test is written so that a NaN fails it
    // too.
    if (!(root >= 0 && root <= 1)) return false;
    *t = float(root);
    return true;
}

// ---- The box or cylinder moving against a still sphere

bool PrimitiveTests::box_sphere_sweep(float* t, const BoundBox& box, const D3DVECTOR& displacement,
                                      const BoundSphere& sphere) {
    // Box moving and sphere still is the same as sphere moving the opposite way and box still,
    // with the same t.
    const D3DVECTOR back = vector_negate(displacement);
    return SphereCylinderSweeps::sphere_box_sweep(t, sphere, back, box);
}

bool PrimitiveTests::obox_sphere_sweep(float* t, const OBox& box, const D3DVECTOR& displacement,
                                       const BoundSphere& sphere) {
    BoundBox local;
    D3DMATRIX m;
    obox_to_frame(local, m, box);
    BoundSphere s = sphere;
    // The centre is moved into the box's frame as a point and the displacement as a direction,
    // without the translation. The radius carries over unchanged, which relies on the box's edges
    // being at right angles.
    point_transform(s.centre, m);
    D3DVECTOR back;
    vector_transform(back, displacement, m);
    vector_negate(back, back);
    return SphereCylinderSweeps::sphere_box_sweep(t, s, back, local);
}

bool PrimitiveTests::cylinder_sphere_sweep(float* t, const D3DVECTOR& centre, float radius, float height,
                                           const D3DVECTOR& displacement, const BoundSphere& sphere) {
    return SphereCylinderSweeps::sphere_cylinder_sweep(t, sphere.centre, sphere.radius,
                                                       vector_negate(displacement), centre, radius, height);
}

// ---- Solvers

int PrimitiveTests::solve_quadratic(float* x1, float* x2, float a, float b, float c) {
    // Without a square term the equation is linear and both outputs get its one root; b must then
    // not be 0.
    if (a == 0) {
        *x1 = *x2 = -c / b;
        return 1;
    }
    const float disc = b * b - 4 * a * c;
    const float k = 1 / (2 * a);
    if (disc == 0) {
        *x1 = *x2 = -b * k;
        return 1;
    }
    // No real root: both outputs are left untouched.
    if (disc < 0) return 0;
    const float root = std::sqrt(disc);
    *x1 = (-b - root) * k;
    *x2 = (-b + root) * k;
    return 2;
}

int PrimitiveTests::solve_quadratic_ordered(float* x1, float* x2, float a, float b, float c) {
    if (a == 0) return 0;
    const int n = solve_quadratic(x1, x2, a, b, c);
    // The root with the plus sign goes first here: for 1, -5, 6 this gives 3 and 2, where
    // solve_quadratic gives 2 and 3. For a negative a the order of size is reversed.
    if (n == 2) {
        const float first = *x1;
        *x1 = *x2;
        *x2 = first;
    }
    return n;
}

bool PrimitiveTests::solve_linear_pair(float* x, float* y, float a, float b, float c, float d, float e,
                                       float f) {
    // Solves ax + by + c = 0 with dx + ey + f = 0, the constants being on the left side. x + y - 3
    // = 0 and x - y - 1 = 0 have det -2 and give (2, 1). A det of 0 means parallel lines, and x
    // and y stay unset.
    const float det = a * e - b * d;
    if (det == 0) return false;
    *x = (b * f - e * c) / det;
    *y = (d * c - a * f) / det;
    return true;
}

namespace {
double prim_quartic(double a, double b, double c, double d, double e, double x) {
    return (((a * x + b) * x + c) * x + d) * x + e;
}
double prim_quartic_slope(double a, double b, double c, double d, double x) {
    return ((4 * a * x + 3 * b) * x + 2 * c) * x + d;
}

// Newton's root from lo when it stays in [lo, hi] (where f changes sign) and has settled;
// otherwise the root by halving that interval. Eight Newton steps from the end of the interval
// do not always settle near a turn of f, and a root taken from there lands visibly early or late.
double prim_bracketed_root(double a, double b, double c, double d, double e, double lo, double hi) {
    const double x = PrimitiveTests::quartic_newton(a, b, c, d, e, lo);
    // The residual is judged against the size of the coefficients, so scaling the whole equation
    // does not change whether a root counts as settled.
    const double scale = std::fabs(a) + std::fabs(b) + std::fabs(c) + std::fabs(d) + std::fabs(e);
    if (x >= lo && x <= hi && std::fabs(prim_quartic(a, b, c, d, e, x)) <= 1e-12 * scale) return x;
    const bool lo_positive = prim_quartic(a, b, c, d, e, lo) > 0;
    // The end whose sign matches lo's first sign is the one moved, so the sign change stays
    // between the two. Sixty halvings shrink the interval about 1e18 times.
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        const double f = prim_quartic(a, b, c, d, e, mid);
        if (f == 0) return mid;
        ((f > 0) == lo_positive ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}
} // namespace

double PrimitiveTests::quartic_newton(double a, double b, double c, double d, double e, double x) {
    // The best point visited is returned, not the last one. Should the slope be 0 and the step
    // yield infinity or NaN, the comparison fails and the earlier best stands.
    double best = x, best_f = std::fabs(prim_quartic(a, b, c, d, e, x));
    for (int step = 0; step < 8; ++step) {
        x -= prim_quartic(a, b, c, d, e, x) / prim_quartic_slope(a, b, c, d, x);
        const double f = std::fabs(prim_quartic(a, b, c, d, e, x));
        if (f < best_f) {
            best = x;
            best_f = f;
        }
    }
    return best;
}

double PrimitiveTests::quartic_first_root(double a, double b, double c, double d, double e, double lo,
                                          double hi) {
    // With at most a quadratic left the formula answers at once. Its root is not held to [lo, hi],
    // so the caller checks the range, as point_torus_sweep does. lo - 1 means no root.
    if (a == 0 && b == 0) {
        if (c == 0 && d == 0) return lo - 1;
        if (c == 0) return -e / d;
        const double disc = d * d - 4 * c * e;
        if (disc < 0) return lo - 1;
        double x = (-d - std::sqrt(disc)) / c * 0.5;
        if (x < lo) x = (-d + std::sqrt(disc)) / c * 0.5;
        return x;
    }
    // The search can call itself on ever smaller intervals; this width ends it.
    if (lo < hi - 0.000001) {
        const double step = (hi - lo) / 16;
        double p = lo;
        for (int i = 1; i <= 16; ++i) {
            // The last sample is hi itself, so rounding in the steps cannot leave a gap at the
            // end.
            const double x = i == 16 ? hi : lo + step * i;
            const double fp = prim_quartic(a, b, c, d, e, p), fx = prim_quartic(a, b, c, d, e, x);
            const double slope = prim_quartic_slope(a, b, c, d, p);
            if ((fp > 0 && fx < 0) || (fp < 0 && fx > 0)) {
                // There is a sign change in this step. If f already heads for zero at p, Newton
                // can start there; otherwise f turns first, and the step is searched again 16
                // times finer.
                const bool toward = fp > 0 ? slope < 0 : slope > 0;
                if (toward) return prim_bracketed_root(a, b, c, d, e, p, x);
                return quartic_first_root(a, b, c, d, e, p, x);
            }
            if ((fp > 0 && fx > 0 && slope < 0) || (fp < 0 && fx < 0 && slope > 0)) {
                // A turn inside the step may reach zero: find where the slope vanishes.
                const double m = quartic_first_root(0, 4 * a, 3 * b, 2 * c, d, p, x);
                // A result below p means the slope has no zero in this step.
                if (m >= p) {
                    const double fm = prim_quartic(a, b, c, d, e, m);
                    if (fm == 0) return m;
                    // The turn lies beyond zero, so f changes sign between p and m although both
                    // ends of the step agree.
                    if (fp > 0 ? fm < 0 : fm > 0) return prim_bracketed_root(a, b, c, d, e, p, m);
                }
            } else if (fx == 0) {
                return x;
            }
            p = x;
        }
    }
    return lo - 1;
}

// ---- Oriented boxes

void PrimitiveTests::obox_from_box(OBox& out, const BoundBox& box) {
    out = OBox::from_bounds(box);
}

void PrimitiveTests::obox_from_box_transformed(OBox& out, const BoundBox& box, const D3DMATRIX& m) {
    obox_from_box(out, box);
    obox_transform(out, m);
}

void PrimitiveTests::obox_transform(OBox& box, const D3DMATRIX& m) {
    // Edges are directions and ignore the translation in m; the centre takes it. Any scale in m
    // resizes the box through its edges.
    vector_transform(box.edge_1, m);
    vector_transform(box.edge_2, m);
    vector_transform(box.edge_3, m);
    point_transform(box.center, m);
}

void PrimitiveTests::obox_transform_to(OBox& out, const OBox& box, const D3DMATRIX& m) {
    out = box;
    obox_transform(out, m);
}

void PrimitiveTests::obox_to_frame(BoundBox& local, D3DMATRIX& m, const OBox& box) {
    D3DVECTOR u, v, w;
    vector_normalize(u, box.edge_1);
    vector_normalize(v, box.edge_2);
    vector_normalize(w, box.edge_3);
    // The local frame has its origin at the box's lowest corner. For a centre of (10, 0, 0) and
    // edges 4, 2 and 2 along the axes the corner is (8, -1, -1), and the centre lands on (2, 1,
    // 1), the middle of the local box.
    const D3DVECTOR corner = {box.center.x - (box.edge_1.x + box.edge_2.x + box.edge_3.x) / 2,
                              box.center.y - (box.edge_1.y + box.edge_2.y + box.edge_3.y) / 2,
                              box.center.z - (box.edge_1.z + box.edge_2.z + box.edge_3.z) / 2};
    m = identity_matrix();
    // The unit edges fill the columns, because points are multiplied as rows: each local
    // coordinate is then the dot product with one edge direction.
    m._11 = u.x, m._12 = v.x, m._13 = w.x;
    m._21 = u.y, m._22 = v.y, m._23 = w.y;
    m._31 = u.z, m._32 = v.z, m._33 = w.z;
    m._41 = -dot_product(u, corner), m._42 = -dot_product(v, corner), m._43 = -dot_product(w, corner);
    local.min = {0, 0, 0};
    local.max = {length(box.edge_1), length(box.edge_2), length(box.edge_3)};
}

// ---- Other helpers

float PrimitiveTests::slope_of(const D3DVECTOR& v) {
    // Level ground has no sideways part and answers infinity, so flatter compares as larger; a
    // normal of (3, 0, 4) gives 4 / 3.
    if (v.x == 0 && v.y == 0) return std::numeric_limits<float>::infinity();
    return v.z / std::sqrt(v.x * v.x + v.y * v.y);
}

void PrimitiveTests::quaternion_from_rotation_vector(Quaternion& out, const D3DVECTOR& v) {
    const float l = length(v);
    // The vector's direction is the axis and its length the angle in radians. A zero vector has no
    // axis and leaves out untouched, so the caller sets it beforehand. A turn of pi about z gives
    // (0, 0, 1, 0), up to rounding.
    if (!(l > 0)) return;
    const float s = std::sin(l / 2);
    out = {v.x / l * s, v.y / l * s, v.z / l * s, std::cos(l / 2)};
}
