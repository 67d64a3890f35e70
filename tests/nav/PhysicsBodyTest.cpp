// Physics bodies: units in and out, placement on the walk meshes by kind, inertia, the timed
// vectors, writing back to the actor, and the body list's ids.
#include "mesh/Actor.h"
#include "nav/PhysicsWorld.h"
#include "render/Math3D.h"
#include "RegionFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
using regionfix::bounds;
using regionfix::square;

std::unique_ptr<Actor> pb_actor(const D3DVECTOR& at, float half = 0) {
    auto a = std::make_unique<Actor>();
    a->set_position(at);
    if (half > 0) {
        a->collision.kind = CollisionShape::BOX;
        const float box[6] = {-half, -half, 0, half, half, 10};
        std::copy(box, box + 6, a->collision.data);
    }
    return a;
}

struct PbWorld {
    PhysicsWorld world;
    PbWorld() { world.init(); }
    ~PbWorld() { world.deinit(); }
};
} // namespace

TEST(PhysicsBody, UnitsInAndOut) {
    PbWorld w;
    auto actor = pb_actor({46.1f, 92.2f, -461});
    const int32_t id = w.world.add_body(actor.get(), 0, 1, 0, 0, 0);
    const PhysicsBody* b = w.world.get_body(id);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->current.position.x, 1, 1e-6f);
    EXPECT_NEAR(b->current.position.y, 2, 1e-6f);
    EXPECT_NEAR(b->current.position.z, -10, 1e-5f);
    D3DVECTOR out;
    b->get_world_position(out);
    EXPECT_NEAR(out.x, 46.1f, 1e-4f);
    EXPECT_NEAR(out.z, -461, 1e-3f);
    EXPECT_EQ(PHYSICS_PER_WORLD, 1.0f / PHYSICS_UNIT);
}

TEST(PhysicsBody, PlacementByKind) {
    regionfix::TableGuard guard(mesh_region_table);
    PathMesh a, b;
    square(a, 0, 0, 100, 0);
    square(b, 0, 0, 100, 5);
    mesh_region_table.add_region(&a, &b, 0, 0, bounds(0, 0, 0, 0, 100, 100));
    PbWorld w;
    // The body stands 15 from the mesh's west wall; its box reaches 30 either way.
    struct Case {
        int16_t kind;
        bool placed;
        PathMesh* mesh;
        int16_t ground_flag;
    } cases[] = {
        {0, true, &b, 1},        // selector 0: the second mesh
        {1, true, &a, 1},        // no radius
        {255, true, &a, 1},      // no radius
        {6, true, &a, 1},        // a third of 30 fits
        {7, true, &a, 1},        // a third of 30 fits
        {9, false, nullptr, 1},  // the full 30 does not
        {14, false, nullptr, 1}, // the full 30 does not
        {17, false, nullptr, 1}, // the full 30 does not
        {3, true, &a, 0},        // placed, then off the ground
        {18, true, &a, 0},       // placed, then off the ground
    };
    for (const Case& c : cases) {
        auto actor = pb_actor({15, 50, 20}, 30);
        const int32_t id = w.world.add_body(actor.get(), 0, c.kind, 0, 0, 1);
        const PhysicsBody* body = w.world.get_body(id);
        EXPECT_EQ(body->current.polygon, c.placed ? 1 : 0) << c.kind;
        EXPECT_EQ(body->current.mesh, c.mesh) << c.kind;
        EXPECT_EQ(body->current.ground_height, c.mesh == &b ? 5.0f : 0.0f) << c.kind;
        EXPECT_EQ(body->current.ground_flag, c.ground_flag) << c.kind;
        EXPECT_EQ(body->saved.polygon, body->current.polygon) << c.kind;
        EXPECT_EQ(body->mesh_layer(), c.kind == 0 ? 0 : 1);
        w.world.remove_body(id);
    }

    // Without the place flag nothing is looked up; with an empty table only the flag is cleared.
    auto actor = pb_actor({50, 50, 20}, 1);
    const PhysicsBody* unplaced = w.world.get_body(w.world.add_body(actor.get(), 0, 4, 0, 0, 0));
    EXPECT_EQ(unplaced->current.mesh, nullptr);
    EXPECT_EQ(unplaced->current.polygon, 0);
    EXPECT_EQ(unplaced->current.ground_height, 0);
    EXPECT_EQ(unplaced->current.ground_flag, 1);
    mesh_region_table.clear();
    const PhysicsBody* airborne = w.world.get_body(w.world.add_body(actor.get(), 0, 4, 0, 0, 1));
    EXPECT_EQ(airborne->current.mesh, nullptr);
    EXPECT_EQ(airborne->current.ground_flag, 0);
}

TEST(PhysicsBody, Inertia) {
    D3DVECTOR out;
    const float size[3] = {46.1f, 0, 0};
    PhysicsBody::box_inertia(12, size, out);
    EXPECT_FLOAT_EQ(out.x, 0);
    EXPECT_FLOAT_EQ(out.y, 1);
    EXPECT_FLOAT_EQ(out.z, 1);

    // R diag(d) R^T against the product written out, under a turn that mixes all three axes.
    D3DMATRIX rx, rz, r;
    matrix_rotation_x(rx, 0.4f);
    matrix_rotation_z(rz, 1.1f);
    matrix_multiply(r, rx, rz);
    const float d[3] = {2, 4, 8};
    D3DMATRIX world, inverse;
    PhysicsBody::world_inertia(d, r, world);
    PhysicsBody::world_inverse_inertia(d, r, inverse);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float e = 0, e_inv = 0;
            for (int k = 0; k < 3; ++k) {
                e += r.m[i][k] * d[k] * r.m[j][k];
                e_inv += r.m[i][k] / d[k] * r.m[j][k];
            }
            EXPECT_NEAR(world.m[i][j], e, 1e-5f) << i << j;
            EXPECT_NEAR(inverse.m[i][j], e_inv, 1e-6f) << i << j;
        }
        EXPECT_EQ(world.m[i][3], 0);
        EXPECT_EQ(world.m[3][i], 0);
    }
    EXPECT_EQ(world.m[3][3], 1);

    // A new body has no moments: its world tensor is zero in the 3 x 3 part.
    PbWorld w;
    auto actor = pb_actor({0, 0, 0});
    const PhysicsBody* b = w.world.get_body(w.world.add_body(actor.get(), 0, 1, 0, 0, 0));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(b->current.inertia_world.m[i][j], 0);
    EXPECT_EQ(b->current.orientation[0], 1);
}

TEST(PhysicsBody, TimedVectorsAndTags) {
    PbWorld w;
    auto actor = pb_actor({0, 0, 0}, 2);
    const int32_t id = w.world.add_body(actor.get(), 0, 1, 0, 0, 0);
    PhysicsBody* b = w.world.get_body(id);
    b->set_timed_1({1, 2, 3}, 100, 50);
    EXPECT_EQ(b->current.timed_1.vector.y, 2);
    EXPECT_EQ(b->current.timed_1.start, 100);
    EXPECT_EQ(b->current.timed_1.duration, 50.0f);
    EXPECT_EQ(b->current.timed_1.end, 150);
    b->set_timed_3({4, 5, 6}, 200, 10);
    EXPECT_EQ(b->current.timed_1.vector.y, 0);
    EXPECT_EQ(b->current.timed_1.end, 0);
    EXPECT_EQ(b->current.timed_3.end, 210);
    b->set_timed_1({1, 2, 3}, 100, 50);
    EXPECT_EQ(b->current.timed_3.start, 0);

    // The second timed vector wakes the body.
    EXPECT_EQ(w.world.is_active(id), 0);
    BodyHandle{id, b}.set_timed_2({7, 8, 9}, 300, 20);
    EXPECT_EQ(b->current.timed_2.end, 320);
    EXPECT_EQ(w.world.is_active(id), 1);

    b->set_tag(3, 4, 5);
    EXPECT_EQ(b->tag_code + b->tag_a + b->tag_b, 12);
    D3DVECTOR half;
    EXPECT_EQ(b->half_height_offset(half).z, 5); // the box is 10 high
}

TEST(PhysicsBody, PushWritesOnlyWhatChanged) {
    PbWorld w;
    auto actor = pb_actor({46.1f, 0, 0});
    PhysicsBody* b = w.world.get_body(w.world.add_body(actor.get(), 0, 1, 0, 0, 0));
    // The actor moves and turns on its own; the body has not changed since its saved copy.
    actor->set_position({500, 600, 700});
    actor->set_angles(0.5f, 0.25f, 0.125f);
    b->push_to_actor();
    EXPECT_EQ(actor->get_position().x, 500);
    EXPECT_EQ(actor->get_yaw(), 0.5f);

    // Only the angles changed: the position stays the actor's own.
    b->current.angles[0] = 1.5f;
    b->push_to_actor();
    EXPECT_EQ(actor->get_yaw(), 1.5f);
    EXPECT_EQ(actor->get_pitch(), 0);
    EXPECT_EQ(actor->get_position().y, 600);

    // Only the position changed.
    b->saved.angles[0] = 1.5f;
    actor->set_angles(0.5f, 0.25f, 0.125f);
    b->current.position = {2, 3, 4};
    b->push_to_actor();
    EXPECT_NEAR(actor->get_position().x, 92.2f, 1e-4f);
    EXPECT_NEAR(actor->get_position().z, 184.4f, 1e-4f);
    EXPECT_EQ(actor->get_yaw(), 0.5f);
}

TEST(PhysicsBody, ListIdsStayUniqueAcrossRemovals) {
    PbWorld w;
    auto actor = pb_actor({0, 0, 0});
    const int32_t a = w.world.add_body(actor.get(), 0, 1, 0, 0, 0);
    const int32_t b = w.world.add_body(actor.get(), 0, 1, 0, 0, 0);
    const int32_t c = w.world.add_body(actor.get(), 0, 1, 0, 0, 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 3);
    w.world.remove_body(b);
    w.world.remove_body(b); // an empty slot: nothing more
    EXPECT_EQ(w.world.get_body(b), nullptr);
    const int32_t d = w.world.add_body(actor.get(), 0, 1, 0, 0, 0);
    const int32_t e = w.world.add_body(actor.get(), 0, 1, 0, 0, 0);
    EXPECT_EQ(d, b); // the freed slot is reused once
    EXPECT_EQ(e, 4);
    EXPECT_EQ(w.world.get_body(d)->id, d);
    EXPECT_EQ(w.world.get_body(e)->id, e);
    EXPECT_NE(w.world.get_body(d), w.world.get_body(e));
    w.world.bodies.free_all();
    EXPECT_EQ(w.world.bodies.count, 0);
    EXPECT_EQ(w.world.get_body(1), nullptr);
}
