#pragma once
// The small geometric tests the collision code is built from: overlaps of spheres, vertical
// cylinders and axis-aligned boxes; sweeps of a point or sphere against a plane, a sphere or a
// torus; the equation solvers they need; oriented-box frames; the slope of a vector.
//
// Cylinders stand along z, given by centre, radius and full height (caps at centre.z +- height/2).
// A sweep moves its shape by a displacement over one step; on contact it answers true and writes
// the fraction t (0..1) at which contact begins, 0 when it starts in contact; on false t is left
// as it was, so that callers can keep the smallest t over several tests.
#include "nav/Geometry.h"
#include "render/BoundBox.h"
#include "render/BoundSphere.h"
#include "render/Math3D.h"

class PrimitiveTests {
public:
    // ---- Overlaps (touching counts)
    static bool spheres_overlap(const D3DVECTOR& c1, float r1, const D3DVECTOR& c2, float r2);
    static bool cylinders_overlap(const D3DVECTOR& c1, float r1, float h1, const D3DVECTOR& c2, float r2,
                                  float h2);
    static bool cylinder_sphere_overlap(const D3DVECTOR& cc, float rc, float h, const D3DVECTOR& sc,
                                        float rs);
    static bool cylinder_box_overlap(const D3DVECTOR& c, float r, float h, const BoundBox& box);
    static bool sphere_box_overlap(const D3DVECTOR& c, float r, const BoundBox& box);
    // The empty entry of the shape-pair tables.
    template <class... Args> static bool no_contact(const Args&...) { return false; }

    // ---- Sweeps
    // A point against the front side of a plane; a start behind it never hits.
    static bool segment_plane_hit(float* t, const D3DVECTOR& start, const D3DVECTOR& displacement,
                                  const PlaneEq& plane);
    static bool sphere_plane_sweep(float* t, const D3DVECTOR& centre, float radius,
                                   const D3DVECTOR& displacement, const PlaneEq& plane);
    // A point against a sphere with one axis (0 x, 1 y, 2 z) dropped: a circle around a line
    // along that axis. Any other axis value drops none.
    static bool point_sphere_sweep_flat(float* t, const D3DVECTOR& start, const D3DVECTOR& displacement,
                                        const D3DVECTOR& centre, float radius, int dropped_axis);
    static bool sphere_sphere_sweep(float* t, const BoundSphere& moving, const D3DVECTOR& displacement,
                                    const BoundSphere& still);
    // A point against the torus around the vertical axis through centre (ring radius R, tube r).
    static bool point_torus_sweep(float* t, const D3DVECTOR& start, const D3DVECTOR& displacement,
                                  const D3DVECTOR& centre, float ring_radius, float tube_radius);

    // ---- The box or cylinder moving against a still sphere
    static bool box_sphere_sweep(float* t, const BoundBox& box, const D3DVECTOR& displacement,
                                 const BoundSphere& sphere);
    static bool obox_sphere_sweep(float* t, const OBox& box, const D3DVECTOR& displacement,
                                  const BoundSphere& sphere);
    static bool cylinder_sphere_sweep(float* t, const D3DVECTOR& centre, float radius, float height,
                                      const D3DVECTOR& displacement, const BoundSphere& sphere);

    // ---- Solvers
    // a x^2 + b x + c = 0; the number of roots. With a = 0 the linear root (b = 0 gives an
    // infinite or NaN root, as the division does).
    static int solve_quadratic(float* x1, float* x2, float a, float b, float c);
    // The same with the roots the other way round and no answer for a = 0.
    static int solve_quadratic_ordered(float* x1, float* x2, float a, float b, float c);
    // a x + b y + c = 0 and d x + e y + f = 0; false when the lines are parallel.
    static bool solve_linear_pair(float* x, float* y, float a, float b, float c, float d, float e, float f);
    // Eight Newton steps on a x^4 + b x^3 + c x^2 + d x + e from x; the x with the smallest |f| met.
    static double quartic_newton(double a, double b, double c, double d, double e, double x);
    // The first root found in [lo, hi], or lo - 1 when there is none.
    static double quartic_first_root(double a, double b, double c, double d, double e, double lo, double hi);

    // ---- Oriented boxes
    static void obox_from_box(OBox& out, const BoundBox& box);
    static void obox_from_box_transformed(OBox& out, const BoundBox& box, const D3DMATRIX& m);
    static void obox_transform(OBox& box, const D3DMATRIX& m);
    static void obox_transform_to(OBox& out, const OBox& box, const D3DMATRIX& m);
    // The box's own frame: the matrix takes world points into it, where the box runs from
    // (0, 0, 0) to its edge lengths.
    static void obox_to_frame(BoundBox& local, D3DMATRIX& m, const OBox& box);

    // ---- Other helpers
    // z over the horizontal length; +infinity for a vertical vector.
    static float slope_of(const D3DVECTOR& v);
    // The rotation by |v| about v; a zero vector leaves out as it was.
    static void quaternion_from_rotation_vector(Quaternion& out, const D3DVECTOR& v);
};
