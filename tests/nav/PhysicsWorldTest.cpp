// The physics world: its step on a controlled game clock, adding, waking and resting bodies, the
// ground and slope queries, pass-through checks across regions, moving bodies, and opening and
// closing the walk meshes' polygons.
#include "mesh/Actor.h"
#include "nav/PhysicsWorld.h"
#include "nav/PrimitiveTests.h"
#include "scene/WorldObject.h"
#include "shell/Sys.h"
#include "RegionFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
using regionfix::bounds;
using regionfix::link_east;
using regionfix::slope;
using regionfix::square;

std::unique_ptr<Actor> pw_actor(const D3DVECTOR& at, int kind = 0, std::initializer_list<float> data = {}) {
    auto a = std::make_unique<Actor>();
    a->set_position(at);
    a->collision.kind = int8_t(kind);
    std::copy(data.begin(), data.end(), a->collision.data);
    return a;
}

// The world and the game clock for one test, both put back afterwards.
struct PwWorld {
    PhysicsWorld world;
    uint32_t saved_clock = sys.game_time_ms;
    explicit PwWorld(uint32_t clock = 0) {
        sys.game_time_ms = clock;
        world.init();
    }
    ~PwWorld() {
        world.deinit();
        sys.game_time_ms = saved_clock;
    }
};

// What the step handler saw, and what it does to the bodies it is given.
struct PwStepLog {
    std::vector<int32_t> kinds;
    std::vector<float> elapsed;
    int32_t clock = 0;
    int32_t remove_kind = -1; // bodies of this kind are removed by the handler
    int32_t rest_kind = -1;   // and these are put to rest
};
PwStepLog pw_log;

void pw_step(PhysicsBody* body, PhysicsWorld* world, int32_t clock, float elapsed, CollisionTable*) {
    pw_log.kinds.push_back(body->kind);
    pw_log.elapsed.push_back(elapsed);
    pw_log.clock = clock;
    body->current.position.x += 1; // one physics unit east
    // A removed body is freed: nothing of it is read after the removal.
    if (body->kind == pw_log.remove_kind) {
        world->remove_body(body->id);
        return;
    }
    if (body->kind == pw_log.rest_kind) world->set_active(body->id, 0);
}
} // namespace

TEST(PhysicsWorld, InitialStateAndReset) {
    PhysicsWorld world;
    EXPECT_EQ(world.active, nullptr);
    EXPECT_EQ(world.last_clock, 0);
    world.init();
    EXPECT_EQ(world.enabled, 0);
    EXPECT_EQ(world.pass_all, 1);
    EXPECT_EQ(world.no_ground_low, 0);
    EXPECT_EQ(world.collision.bodies, &world.bodies);
    auto actor = pw_actor({0, 0, 0});
    world.add_body(actor.get(), 0, 1, 0, 0, 1);
    world.reset();
    EXPECT_EQ(world.get_body(1), nullptr);
    EXPECT_NE(world.active, nullptr);
    EXPECT_EQ(world.active->count, 0);
    EXPECT_EQ(world.handler.default_true(1, 2, 3, 4, 5), 1);
    EXPECT_EQ(world.handler.default_false(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11), 0);
    // The global world is only constructed: nothing in the game has made it usable.
    EXPECT_EQ(physics_world.enabled, 0);
}

TEST(PhysicsWorld, StepCarriesAwakeBodiesThroughTheHandler) {
    PwWorld w(0);
    pw_log = {};
    w.world.handler.step = pw_step;
    WorldObject owner;
    owner.physics_counter = 7;
    std::vector<std::unique_ptr<Actor>> actors;
    const int16_t kinds[] = {1, 2, 3, 4, 5, 18, 6};
    for (int16_t kind : kinds) {
        actors.push_back(pw_actor({0, 0, 0}));
        actors.back()->owner = &owner;
        w.world.add_body(actors.back().get(), 0, kind, 0, 0, 0);
        w.world.set_active(w.world.bodies.count, 1);
    }
    w.world.set_enabled(1);

    // The clock stood at 0: the first step only records it.
    sys.game_time_ms = 1000;
    w.world.process();
    EXPECT_TRUE(pw_log.kinds.empty());
    EXPECT_EQ(w.world.last_clock, 1000);
    EXPECT_EQ(owner.physics_counter, 7);
    EXPECT_EQ(actors[0]->get_position().x, 0);

    // The next runs the handler for kinds other than 2, 3, 4, 5 and 18 and writes back its moves.
    sys.game_time_ms = 1040;
    w.world.process();
    EXPECT_EQ(pw_log.kinds, (std::vector<int32_t>{6, 1}));
    EXPECT_EQ(pw_log.elapsed, (std::vector<float>{40, 40}));
    EXPECT_EQ(pw_log.clock, 1040);
    EXPECT_EQ(owner.physics_counter, 0);
    EXPECT_NEAR(actors[0]->get_position().x, PHYSICS_UNIT, 1e-3f);
    EXPECT_EQ(actors[1]->get_position().x, 0); // kind 2: carried without the handler
    EXPECT_NEAR(actors[6]->get_position().x, PHYSICS_UNIT, 1e-3f);

    // A body removed or put to rest by the handler is not written back.
    pw_log = {};
    pw_log.remove_kind = 1;
    pw_log.rest_kind = 6;
    sys.game_time_ms = 1100;
    w.world.process();
    EXPECT_EQ(pw_log.kinds, (std::vector<int32_t>{6, 1}));
    EXPECT_EQ(w.world.get_body(1), nullptr);
    EXPECT_NEAR(actors[0]->get_position().x, PHYSICS_UNIT, 1e-3f);
    EXPECT_NEAR(actors[6]->get_position().x, PHYSICS_UNIT, 1e-3f);

    // A disabled world records the clock and does nothing else.
    pw_log = {};
    w.world.set_enabled(0);
    owner.physics_counter = 3;
    sys.game_time_ms = 2000;
    w.world.process();
    EXPECT_TRUE(pw_log.kinds.empty());
    EXPECT_EQ(w.world.last_clock, 2000);
    EXPECT_EQ(owner.physics_counter, 3);
}

TEST(PhysicsWorld, AddingBodies) {
    PwWorld w;
    struct Case {
        const char* what;
        int kind;
        std::initializer_list<float> data;
        float extents[3];
    } cases[] = {
        {"no shape", 0, {}, {0, 0, 0}},
        {"sphere", 1, {1, 1, 1, 2.5f}, {2.5f, 2.5f, 2.5f}},
        {"box", 2, {-3, -1, 0, 2, 4, 6}, {3, 4, 6}},
        {"cylinder", 3, {0, 0, 0, 2, 6}, {2, 2, 3}},
        {"unknown kind", 5, {1, 1, 1, 1, 1, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto actor = pw_actor({-2.7f, 3.9f, 10}, c.kind, c.data);
        const int32_t id = w.world.add_body(actor.get(), 77, 1, 0, 12, 0);
        const PhysicsBody* b = w.world.get_body(id);
        ASSERT_NE(b, nullptr) << c.what;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(b->extents[k], c.extents[k]) << c.what << k;
        EXPECT_EQ(b->value, 77u);
        EXPECT_EQ(b->code, 12);
        EXPECT_EQ(b->current.int_position[0], -2);
        EXPECT_EQ(b->current.int_position[1], 3);
        EXPECT_EQ(w.world.is_active(id), 0);
    }
    const int32_t count = w.world.bodies.count;
    auto actor = pw_actor({0, 0, 0});
    EXPECT_EQ(w.world.add_body(actor.get(), 0, 1, 1, 0, 1), -2);
    EXPECT_EQ(w.world.bodies.count, count);
}

TEST(PhysicsWorld, WakeAndRest) {
    PwWorld w;
    auto actor = pw_actor({0, 0, 92.2f});
    auto other = pw_actor({0, 0, 0});
    const int32_t id = w.world.add_body(actor.get(), 0, 1, 0, 0, 1);
    w.world.add_body(other.get(), 0, 1, 0, 0, 1);
    PhysicsBody* b = w.world.get_body(id);
    const int32_t slot = b->active_slot;
    EXPECT_EQ(slot, 1);
    w.world.set_active(id, 1);
    EXPECT_EQ(b->active_slot, slot);
    EXPECT_EQ(w.world.active->count, 2);

    b->current.ground_height = 46.1f;
    b->current.linear_motion = {1, 2, 3};
    b->current.ground_flag = 0;
    b->set_timed_1({1, 1, 1}, 0, 500);
    w.world.set_active(id, 0);
    EXPECT_EQ(w.world.is_active(id), 0);
    EXPECT_NEAR(b->current.position.z, 1, 1e-6f);
    EXPECT_EQ(b->current.ground_flag, 1);
    EXPECT_EQ(b->current.linear_motion.y, 0);
    EXPECT_EQ(b->current.timed_1.duration, 0);
    EXPECT_EQ(w.world.active->get(1) ? *static_cast<PhysicsBody**>(w.world.active->get(1)) : nullptr,
              nullptr);
    // At rest already: a second rest leaves everything as it is.
    b->current.position.z = 9;
    w.world.set_active(id, 0);
    EXPECT_EQ(b->current.position.z, 9);
    w.world.set_active(0, 1);
    w.world.set_active(99, 1);
    EXPECT_EQ(w.world.is_active(99), 0);

    // Re-initialising puts the body to rest, starts it again as the new kind and wakes it as asked.
    w.world.set_active(id, 1);
    w.world.reinit_body(id, 5, 4, 0, 9, 0);
    EXPECT_EQ(b->kind, 4);
    EXPECT_EQ(b->code, 9);
    EXPECT_EQ(w.world.is_active(id), 0);
    w.world.reinit_body(id, 5, 1, 1, 3, 1); // skipped
    EXPECT_EQ(b->kind, 4);
    w.world.reinit_body(id, 5, 1, 0, 3, 1);
    EXPECT_EQ(w.world.is_active(id), 1);
    EXPECT_EQ(b->kind, 1);
}

TEST(PhysicsWorld, SlopeHeightAndNormal) {
    regionfix::TableGuard guard(mesh_region_table);
    PathMesh m;
    slope(m, 0, 0, 100, 200);   // ratio 0.5
    slope(m, 200, 0, 100, 250); // ratio 0.4
    mesh_region_table.add_region(&m, nullptr, 300, 0, bounds(300, 0, 0, 0, 300, 100));
    PwWorld w;
    D3DVECTOR normal;
    float height = 1;

    w.world.get_slope_height(normal, height, nullptr, 1, 350, 50, 1);
    EXPECT_EQ(height, 0.0f);
    EXPECT_EQ(normal.z, 1);
    w.world.no_ground_low = 1;
    w.world.get_slope_height(normal, height, &m, 0, 350, 50, 1);
    EXPECT_EQ(height, -5000.0f);
    PathMesh stray;
    square(stray, 0, 0, 10);
    w.world.get_slope_height(normal, height, &stray, 1, 5, 5, 1); // in no region
    EXPECT_EQ(height, -5000.0f);

    struct Case {
        int32_t polygon;
        int32_t kind;
        bool flattened;
    } cases[] = {{1, 1, true}, {2, 1, false}, {1, 9, true}, {2, 9, true}, {2, 19, true}, {2, 12, false}};
    for (const Case& c : cases) {
        const float x = c.polygon == 1 ? 350 : 550;
        w.world.get_slope_height(normal, height, &m, c.polygon, x, 50, c.kind);
        EXPECT_NEAR(height, c.polygon == 1 ? 100 : 125, 1e-3f);
        D3DVECTOR own;
        w.world.get_ground_normal(own, &m, c.polygon, x, 50);
        EXPECT_NEAR(PrimitiveTests::slope_of(own), c.polygon == 1 ? 0.5f : 0.4f, 1e-4f);
        EXPECT_EQ(normal.z, c.flattened ? 1.0f : own.z) << c.polygon << " kind " << c.kind;
        EXPECT_EQ(normal.x, c.flattened ? 0.0f : own.x) << c.polygon << " kind " << c.kind;
    }
}

TEST(PhysicsWorld, PassThroughAcrossRegions) {
    regionfix::TableGuard guard(mesh_region_table);
    // Region A at the origin: one polygon 0..1000 by 0..100 and a joined one north of it. Region B
    // at (1000, 0): -10..500, so that A's border at x 1000 is B's x 0.
    PathMesh a, b;
    PathPolygon* a1 = regionfix::polygon(a, {{0, 0, 0}, {1000, 0, 0}, {1000, 100, 0}, {0, 100, 0}});
    PathPolygon* a2 = regionfix::polygon(a, {{0, 100, 0}, {1000, 100, 0}, {1000, 200, 0}, {0, 200, 0}});
    a1->set_neighbour(3, a2, 1);
    regionfix::polygon(b, {{-10, 0, 0}, {500, 0, 0}, {500, 100, 0}, {-10, 100, 0}});
    mesh_region_table.add_region(&a, nullptr, 0, 0, bounds(0, 0, 0, 0, 1000, 200));
    mesh_region_table.add_region(&b, nullptr, 1000, 0, bounds(1000, 0, -10, 0, 500, 100));
    PwWorld w;
    PathMesh* mesh = nullptr;
    int32_t polygon = 0;
    // Everything passes while pass_all is set (as after init).
    EXPECT_EQ(w.world.check_pass_through(mesh = &a, polygon = 0, 1, 0, 0, 0, 5000, 0, 0), 1);
    w.world.pass_all = 0;

    struct Case {
        const char* what;
        int32_t start;
        float fx, fy, tx, ty;
        int32_t expect;
        PathMesh* mesh;
        int32_t polygon;
    } cases[] = {
        {"inside", 1, 100, 50, 200, 60, 1, &a, 1},
        {"into the neighbour", 1, 100, 50, 100, 150, 1, &a, 2},
        {"into the next region", 1, 900, 50, 1100, 50, 1, &b, 1},
        {"out of every mesh", 2, 900, 150, 1100, 150, 0, &a, 2},
        {"no polygon", 0, 100, 50, 200, 50, 0, &a, 0},
        {"segment wholly before the polygon", 1, -200, 50, -100, 50, 0, &a, 0},
    };
    for (const Case& c : cases) {
        mesh = &a;
        polygon = c.start;
        EXPECT_EQ(w.world.check_pass_through(mesh, polygon, 1, c.fx, c.fy, 0, c.tx, c.ty, 0), c.expect)
            << c.what;
        EXPECT_EQ(mesh, c.mesh) << c.what;
        EXPECT_EQ(polygon, c.polygon) << c.what;
    }
    mesh = nullptr;
    EXPECT_EQ(w.world.check_pass_through(mesh, polygon = 0, 1, 0, 0, 0, 10, 0, 0), 1);
    mesh = &a;
    EXPECT_EQ(w.world.check_pass_through(mesh, polygon = 0, 1, 5, 5, 5, 5, 5, 5), 1);
}

TEST(PhysicsWorld, MovingBodiesAndTheGround) {
    PwWorld w;
    // With no regions the actor just goes where it is sent.
    auto actor = pw_actor({0, 0, 0});
    D3DVECTOR to = {10, 20, 30};
    EXPECT_EQ(w.world.move_body(actor.get(), nullptr, {0, 0, 0}, to), 1);
    EXPECT_EQ(actor->get_position().y, 20);
    EXPECT_EQ(w.world.move_body(nullptr, nullptr, {0, 0, 0}, to), 2);

    regionfix::TableGuard guard(mesh_region_table);
    PathMesh m;
    PathPolygon* low = square(m, 0, 0, 100, 0);
    PathPolygon* high = square(m, 100, 0, 100, 30);
    link_east(low, high);
    square(m, 300, 0, 100, 0)->access = PathPolygon::ACCESS_CLOSED;
    mesh_region_table.add_region(&m, nullptr, 2000, 0, bounds(2000, 0, 0, 0, 400, 100));
    actor->set_position({2050, 50, 0});
    const int32_t id = w.world.add_body(actor.get(), 0, 1, 0, 0, 1);
    PhysicsBody* b = w.world.get_body(id);
    ASSERT_EQ(b->current.polygon, 1);

    to = {2150.5f, 40, 0};
    EXPECT_EQ(w.world.move_body(actor.get(), b, {2050, 50, 0}, to), 1);
    EXPECT_EQ(to.z, 30);
    EXPECT_EQ(b->current.polygon, 2);
    EXPECT_EQ(b->current.ground_height, 30);
    EXPECT_EQ(b->current.int_position[0], 2150);
    EXPECT_EQ(actor->get_position().z, 30);
    // Into the closed polygon with nothing under it: blocked, nothing moves.
    to = {2350, 40, 30};
    EXPECT_EQ(w.world.move_body(actor.get(), b, {2150, 40, 30}, to), 0);
    EXPECT_EQ(b->current.polygon, 2);
    EXPECT_EQ(actor->get_position().x, 2150.5f);
    to = {2160, 40, 30};
    EXPECT_EQ(w.world.move_body(nullptr, b, {2150, 40, 30}, to), 2);

    // The ground update reads the floor under the actor: above it, or a ceiling within reach.
    actor->set_position({2050, 50, 12});
    w.world.update_ground(id);
    EXPECT_EQ(b->current.polygon, 1);
    EXPECT_EQ(b->current.ground_flag, 1);
    EXPECT_EQ(b->saved.polygon, 1);
    actor->set_position({2150, 50, 20});
    w.world.update_ground(id);
    EXPECT_EQ(b->current.polygon, 2);
    EXPECT_EQ(b->current.ground_height, 30);
    EXPECT_EQ(b->current.ground_flag, 0);
    EXPECT_EQ(w.world.set_actor_angles(actor.get(), 0.5f, 0, 0), 1);
    EXPECT_EQ(actor->get_yaw(), 0.5f);
}

TEST(PhysicsWorld, OpeningAndClosingPolygons) {
    regionfix::TableGuard guard(mesh_region_table);
    // Walkers' mesh (selector 1) and the other layer's mesh (selector 0) of one region, each two
    // joined squares.
    PathMesh walk, other;
    for (PathMesh* m : {&walk, &other}) {
        PathPolygon* west = square(*m, 0, 0, 100);
        link_east(west, square(*m, 100, 0, 100));
    }
    walk.number_components();
    other.number_components();
    mesh_region_table.add_region(&walk, &other, 0, 0, bounds(0, 0, 0, 0, 200, 100));
    PwWorld w;
    auto actor = pw_actor({50, 50, 0});
    const int32_t id = w.world.add_body(actor.get(), 0, 1, 0, 0, 1);
    ASSERT_EQ(w.world.get_body(id)->current.mesh, &walk);
    auto access = [&](PathMesh& m) {
        return std::vector<int32_t>{m.polygon(1)->access, m.polygon(2)->access};
    };
    const float box[6] = {-10, -10, -10, 210, 110, 10};

    // Closing everything under a body is refused as a whole, the other layer included.
    EXPECT_EQ(w.world.set_access_in_box(box, nullptr, -1, 1, 0), 0);
    EXPECT_EQ(access(walk), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(access(other), (std::vector<int32_t>{0, 0}));
    // The other layer alone has no body on it.
    EXPECT_EQ(w.world.set_access_in_box(box, nullptr, 0, 1, 0), 1);
    EXPECT_EQ(access(other), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(other.polygon(1)->component, -1);
    // Without the body both layers close; opening again renumbers the components.
    w.world.remove_body(id);
    EXPECT_EQ(w.world.set_access_in_box(box, nullptr, -1, 1, 0), 1);
    EXPECT_EQ(access(walk), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(w.world.set_access_in_box(box, nullptr, -1, 0, 1), 1);
    EXPECT_EQ(access(walk), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(access(other), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(walk.polygon(1)->component, walk.polygon(2)->component);
    EXPECT_GE(walk.polygon(1)->component, 0);

    // One point: with both layers the walkers' polygon answers; where only the other layer has
    // ground, its polygon does.
    PathMesh* changed = nullptr;
    EXPECT_EQ(w.world.set_access_at(150, 50, 0, -1, -1, &changed), 2);
    EXPECT_EQ(changed, &walk);
    EXPECT_EQ(walk.polygon(2)->access, -1);
    EXPECT_EQ(other.polygon(2)->access, -1);
    PathMesh lone_walk, lone_other;
    square(lone_walk, 500, 0, 100);
    square(lone_other, 0, 0, 100);
    mesh_region_table.add_region(&lone_walk, &lone_other, 1000, 0, bounds(1000, 0, 0, 0, 600, 100));
    EXPECT_EQ(w.world.set_access_at(1050, 50, 0, -1, 1, &changed), 1);
    EXPECT_EQ(changed, &lone_other);
    EXPECT_EQ(lone_other.polygon(1)->access, 1);
    EXPECT_EQ(w.world.set_access_at(1050, 50, 0, 1, 0, &changed), 0);
    EXPECT_EQ(changed, nullptr);
}
