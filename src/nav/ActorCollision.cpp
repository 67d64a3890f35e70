/*
 * Decides whether two actors' collision shapes touch now, or when they first touch while moving.
 * Both public calls first reject actors without a usable shape, then build a ShapeFrame for each
 * and use the two kinds to pick a pair function from a 3 by 3 table. That function turns centres
 * and lengths into one common frame and hands them to the primitive tests. Most of the mixed pairs
 * come in two orders, where one order does the work or forwards it and the other swaps the
 * arguments, reversing the motion in a sweep.
 */
#include "nav/ActorCollision.h"

#include "mesh/Actor.h"
#include "nav/BoxCylinderTests.h"
#include "nav/BoxSweeps.h"
#include "nav/PrimitiveTests.h"
#include "nav/SphereCylinderSweeps.h"
#include "platform/math/MathLib.h"
#include "render/TransformNode.h"

#include <cstring>

namespace {
// One actor's shape with its frame: world is the actor's frame (scale, then the root node's
// world matrix), to_local its inverse (kept for boxes only).
struct ShapeFrame {
    int kind;
    // Meaning depends on kind: a sphere uses centre and radius (four values), a cylinder adds its
    // height (five), and a box holds its min and max corners (all six).
    float data[6];
    float scale;
    D3DMATRIX world;
    D3DMATRIX to_local;

    D3DVECTOR centre() const { return {data[0], data[1], data[2]}; }
    float radius() const { return data[3]; }
    float height() const { return data[4]; }
    BoundBox box() const { return {{data[0], data[1], data[2]}, {data[3], data[4], data[5]}}; }
    D3DVECTOR world_centre() const {
        D3DVECTOR c;
        return point_transform(c, centre(), world);
    }
    // A world point or direction in this actor's frame.
    D3DVECTOR local_point(const D3DVECTOR& p) const {
        // Needs to_local, which ac_frame_of fills for a box only; for the other kinds it is left
        // unset.
        D3DVECTOR c;
        return point_transform(c, p, to_local);
    }
    // Motion passes through the same inverse as the centre, so both are in box units and the
    // resulting t needs no conversion.
    D3DVECTOR local_vector(const D3DVECTOR& v) const {
        D3DVECTOR c;
        return vector_transform(c, v, to_local);
    }
};

ShapeFrame ac_frame_of(const Actor& actor) {
    ShapeFrame f;
    f.kind = actor.collision.kind;
    // The six floats begin one byte into the shape, so they are copied as bytes rather than read
    // through a float pointer that could be misaligned.
    std::memcpy(f.data, reinterpret_cast<const char*>(&actor.collision) + 1, sizeof f.data);
    f.scale = actor.scale;
    f.world = identity_matrix();
    if (TransformNode* root = actor.get_root()) {
        // Must come before world is read, so that the shape is placed by the updated matrix. An
        // actor without a root keeps the identity and is only scaled.
        root->update(1);
        f.world = root->world;
    }
    // Scaling the first three rows applies the scale in the actor's own space, before the root's
    // rotation and translation; row 3, the translation, stays as it is. With scale 2 and a root at
    // x = 10, local x = 1 lands at 12, not 22.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            f.world.m[row][col] *= f.scale;
    // Only a box's frame is ever entered; spheres and cylinders are compared in the world.
    if (f.kind == CollisionShape::BOX) matrix_inverse(f.to_local, f.world);
    return f;
}

using OverlapTest = bool (*)(const ShapeFrame&, const ShapeFrame&);
using SweepTest = bool (*)(float*, const ShapeFrame&, const D3DVECTOR&, const ShapeFrame&);

// ---- Static pairs, A's kind first

bool ac_sphere_sphere(const ShapeFrame& a, const ShapeFrame& b) {
    return PrimitiveTests::spheres_overlap(a.world_centre(), a.radius() * a.scale, b.world_centre(),
                                           b.radius() * b.scale);
}
bool ac_sphere_box(const ShapeFrame& s, const ShapeFrame& box) {
    // World lengths shrink by the box's scale on entering its frame: a radius of 3 at sphere scale
    // 2 is 6 in the world, and 1.5 in the frame of a box of scale 4.
    return PrimitiveTests::sphere_box_overlap(box.local_point(s.world_centre()),
                                              s.radius() * s.scale / box.scale, box.box());
}
bool ac_box_sphere(const ShapeFrame& box, const ShapeFrame& s) {
    return ac_sphere_box(s, box);
}
bool ac_cylinder_sphere(const ShapeFrame& c, const ShapeFrame& s) {
    return PrimitiveTests::cylinder_sphere_overlap(
        c.world_centre(), c.radius() * c.scale, c.height() * c.scale, s.world_centre(), s.radius() * s.scale);
}
bool ac_sphere_cylinder(const ShapeFrame& s, const ShapeFrame& c) {
    return ac_cylinder_sphere(c, s);
}
bool ac_box_box(const ShapeFrame& a, const ShapeFrame& b) {
    D3DMATRIX a_in_b;
    // A's local space goes to the world and from there into B's frame, so the order of the factors
    // matters. A may end up rotated relative to B, hence the oriented box, while B stays
    // axis-aligned.
    matrix_multiply(a_in_b, a.world, b.to_local);
    OBox moved;
    PrimitiveTests::obox_from_box_transformed(moved, a.box(), a_in_b);
    return BoxCylinderTests::obox_box_overlap(moved, b.box());
}
bool ac_cylinder_box(const ShapeFrame& c, const ShapeFrame& box) {
    // One factor takes the cylinder's own units straight to box units, and serves radius and
    // height alike.
    const float k = c.scale / box.scale;
    return PrimitiveTests::cylinder_box_overlap(box.local_point(c.world_centre()), c.radius() * k,
                                                c.height() * k, box.box());
}
bool ac_box_cylinder(const ShapeFrame& box, const ShapeFrame& c) {
    return ac_cylinder_box(c, box);
}
bool ac_cylinder_cylinder(const ShapeFrame& a, const ShapeFrame& b) {
    // Only centres, radii and heights are passed, so a root's rotation can move a centre but does
    // not tilt the cylinder.
    return PrimitiveTests::cylinders_overlap(a.world_centre(), a.radius() * a.scale, a.height() * a.scale,
                                             b.world_centre(), b.radius() * b.scale, b.height() * b.scale);
}

// Row is A's kind minus 1, column B's, in the order sphere, box, cylinder. A box against a sphere
// is [1][0], ac_box_sphere; a new kind needs a row and a column here and in ac_sweeps.
const OverlapTest ac_overlaps[3][3] = {
    {ac_sphere_sphere, ac_sphere_box, ac_sphere_cylinder},
    {ac_box_sphere, ac_box_box, ac_box_cylinder},
    {ac_cylinder_sphere, ac_cylinder_box, ac_cylinder_cylinder},
};

// ---- Moving pairs: B stands still and A moves by d; where the swept test wants the other
// shape moving, B moves by -d.

D3DVECTOR ac_back(const D3DVECTOR& d) {
    return {-d.x, -d.y, -d.z};
}

bool ac_sweep_sphere_sphere(float* t, const ShapeFrame& a, const D3DVECTOR& d, const ShapeFrame& b) {
    return PrimitiveTests::sphere_sphere_sweep(t, {a.world_centre(), a.radius() * a.scale}, d,
                                               {b.world_centre(), b.radius() * b.scale});
}
// The sphere s moving by d (world) against the box in its own frame.
bool ac_sphere_into_box(float* t, const ShapeFrame& s, const D3DVECTOR& d, const ShapeFrame& box) {
    const BoundSphere local = {box.local_point(s.world_centre()), s.radius() * s.scale / box.scale};
    return SphereCylinderSweeps::sphere_box_sweep(t, local, box.local_vector(d), box.box());
}
bool ac_sweep_sphere_box(float* t, const ShapeFrame& a, const D3DVECTOR& d, const ShapeFrame& b) {
    return ac_sphere_into_box(t, a, d, b);
}
bool ac_sweep_box_sphere(float* t, const ShapeFrame& a, const D3DVECTOR& d, const ShapeFrame& b) {
    // A box moving by d towards a resting sphere closes the same gap as the sphere moving by -d
    // towards the box, so t holds for both views.
    return ac_sphere_into_box(t, b, ac_back(d), a);
}
bool ac_sweep_sphere_cylinder(float* t, const ShapeFrame& a, const D3DVECTOR& d, const ShapeFrame& b) {
    return SphereCylinderSweeps::sphere_cylinder_sweep(t, a.world_centre(), a.radius() * a.scale, d,
                                                       b.world_centre(), b.radius() * b.scale,
                                                       b.height() * b.scale);
}
bool ac_sweep_cylinder_sphere(float* t, const ShapeFrame& a, const D3DVECTOR& d, const ShapeFrame& b) {
    return ac_sweep_sphere_cylinder(t, b, ac_back(d), a);
}
bool ac_sweep_box_box(float* t, const ShapeFrame& a, const D3DVECTOR& d, const ShapeFrame& b) {
    D3DMATRIX a_in_b;
    matrix_multiply(a_in_b, a.world, b.to_local);
    OBox moved;
    PrimitiveTests::obox_from_box_transformed(moved, a.box(), a_in_b);
    // The corners are taken at the start of the step; only the direction carries the motion,
    // brought into B's frame like the box itself.
    return BoxSweeps::obox_box_sweep_both(t, moved, b.local_vector(d), b.box());
}
// The cylinder c moving by d (world) against the box in its own frame.
bool ac_cylinder_into_box(float* t, const ShapeFrame& c, const D3DVECTOR& d, const ShapeFrame& box) {
    const float k = c.scale / box.scale;
    return SphereCylinderSweeps::cylinder_box_sweep(t, box.local_point(c.world_centre()), c.radius() * k,
                                                    c.height() * k, box.local_vector(d), box.box());
}
bool ac_sweep_cylinder_box(float* t, const ShapeFrame& a, const D3DVECTOR& d, const ShapeFrame& b) {
    return ac_cylinder_into_box(t, a, d, b);
}
bool ac_sweep_box_cylinder(float* t, const ShapeFrame& a, const D3DVECTOR& d, const ShapeFrame& b) {
    return ac_cylinder_into_box(t, b, ac_back(d), a);
}
bool ac_sweep_cylinder_cylinder(float* t, const ShapeFrame& a, const D3DVECTOR& d, const ShapeFrame& b) {
    return SphereCylinderSweeps::cylinder_cylinder_sweep(t, a.world_centre(), a.radius() * a.scale,
                                                         a.height() * a.scale, d, b.world_centre(),
                                                         b.radius() * b.scale, b.height() * b.scale);
}

// Must keep the same row and column order as ac_overlaps, as both are indexed by kind minus 1.
const SweepTest ac_sweeps[3][3] = {
    {ac_sweep_sphere_sphere, ac_sweep_sphere_box, ac_sweep_sphere_cylinder},
    {ac_sweep_box_sphere, ac_sweep_box_box, ac_sweep_box_cylinder},
    {ac_sweep_cylinder_sphere, ac_sweep_cylinder_box, ac_sweep_cylinder_cylinder},
};

// Guards the table lookups: kind 0 would index row -1, and a kind above 3 would run past the end.
bool ac_has_shape(const Actor& actor) {
    const int kind = actor.collision.kind;
    return kind >= CollisionShape::SPHERE && kind <= CollisionShape::CYLINDER;
}
} // namespace

bool ActorCollision::actors_overlap(const Actor& a, const Actor& b) {
    if (!ac_has_shape(a) || !ac_has_shape(b)) return false;
    // The actors are const, yet building a frame calls update on their root nodes.
    const ShapeFrame fa = ac_frame_of(a), fb = ac_frame_of(b);
    return ac_overlaps[fa.kind - 1][fb.kind - 1](fa, fb);
}

bool ActorCollision::actors_sweep(float* t, const Actor& a, const D3DVECTOR& move_a, const Actor& b,
                                  const D3DVECTOR& move_b) {
    if (!ac_has_shape(a) || !ac_has_shape(b)) return false;
    const ShapeFrame fa = ac_frame_of(a), fb = ac_frame_of(b);
    // Only relative motion counts, so B can be treated as resting: A moving 3 along x and B moving
    // 1 the same way gives d = 2.
    const D3DVECTOR d = {move_a.x - move_b.x, move_a.y - move_b.y, move_a.z - move_b.z};
    return ac_sweeps[fa.kind - 1][fb.kind - 1](t, fa, d, fb);
}
