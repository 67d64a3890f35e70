// Region tables and the queries over them: adding and removing regions, the floor under a point,
// the nearest polygon, the polygons in a box, and the collision table's free-place checks.
#include "mesh/Actor.h"
#include "nav/CollisionTable.h"
#include "nav/PhysicsWorld.h"
#include "nav/RegionQueries.h"
#include "render/Math3D.h"
#include "RegionFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>

namespace {
using regionfix::bounds;
using regionfix::square;

const BoundBox ANY_BOUNDS = {{0, 0, 0}, {10, 10, 10}};

std::vector<std::pair<const MeshRegion*, int32_t>> mrt_enumerate(const MeshRegionList& t, const BoundBox& box,
                                                                 const D3DMATRIX* m, uint16_t selector,
                                                                 uint8_t mode) {
    std::vector<std::pair<const MeshRegion*, int32_t>> found;
    const MeshRegion* r = nullptr;
    int32_t p = 0;
    while (RegionQueries::find_region_polygon_in_box(t.regions, t.count, box.min.x, box.min.y, box.min.z,
                                                     box.max.x, box.max.y, box.max.z, m, selector, &r, &p, 0,
                                                     mode)) {
        found.emplace_back(r, p);
        if (found.size() > 100) break;
    }
    return found;
}
} // namespace

TEST(MeshRegionTable, AddRemoveAndCapacity) {
    PathMesh meshes[3];
    MeshRegionTable t;
    EXPECT_TRUE(t.add_region(&meshes[0], nullptr, 10, 20, ANY_BOUNDS));
    // The same pair again keeps the first record.
    EXPECT_FALSE(t.add_region(&meshes[0], nullptr, 99, 99, bounds(0, 0, 0, 0, 5, 5)));
    EXPECT_TRUE(t.add_region(&meshes[1], &meshes[2], -5, 7, ANY_BOUNDS));
    EXPECT_TRUE(t.add_region(&meshes[2], nullptr, 3, 4, ANY_BOUNDS));
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(t.regions[0].origin_x, 10);
    EXPECT_EQ(t.regions[0].origin_fy, 20.0f);
    EXPECT_EQ(t.regions[0].bounds.max.x, 10.0f);

    t.remove_region(&meshes[1], &meshes[2]);
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(t.regions[0].mesh_a, &meshes[0]);
    EXPECT_EQ(t.regions[1].mesh_a, &meshes[2]);
    t.remove_region(&meshes[1], nullptr); // absent: nothing
    t.refresh();                          // nothing to refresh
    EXPECT_EQ(t.count, 2);

    // Fill to capacity with distinct keys; the 201st add changes nothing.
    std::vector<PathMesh> keys(MeshRegionList::CAPACITY + 1);
    t.clear();
    for (int32_t i = 0; i < MeshRegionList::CAPACITY; ++i)
        ASSERT_TRUE(t.add_region(&keys[size_t(i)], nullptr, i, 0, ANY_BOUNDS));
    const MeshRegion last = t.regions[MeshRegionList::CAPACITY - 1];
    EXPECT_FALSE(t.add_region(&keys.back(), nullptr, 7, 7, ANY_BOUNDS));
    EXPECT_EQ(t.count, MeshRegionList::CAPACITY);
    EXPECT_EQ(std::memcmp(&t.regions[MeshRegionList::CAPACITY - 1], &last, sizeof last), 0);
    // Removing from the end keeps the order of the rest.
    t.remove_region(&keys[MeshRegionList::CAPACITY - 1], nullptr);
    t.remove_region(&keys[0], nullptr);
    ASSERT_EQ(t.count, MeshRegionList::CAPACITY - 2);
    for (int32_t i = 0; i < t.count; ++i)
        EXPECT_EQ(t.regions[i].origin_x, i + 1);
}

// A floor in one region and a ceiling in another, whose origins differ: the point lies over both.
TEST(MeshRegionTable, FloorFinderChoosesFloorOrCeiling) {
    struct Case {
        const char* what;
        int32_t floor_z, ceiling_z;
        float z;
        int expect; // 0 none, 1 floor, 2 ceiling
    } cases[] = {
        {"floor 30 below, ceiling 10 above", 0, 40, 30, 2},
        {"floor 30 below, ceiling 25 above", 0, 55, 30, 1},
        {"floor 5 below, ceiling 10 above", 0, 15, 5, 1},
        {"only a ceiling", 1000, 40, 30, 2},
        {"only a floor", 0, -1000, 30, 1},
    };
    for (const Case& c : cases) {
        PathMesh floor_mesh, ceiling_mesh;
        MeshRegionTable t;
        // The floor region at origin (1000, 0), the ceiling region at (900, 0): both cover world
        // x 1000..1100.
        if (c.floor_z != 1000) square(floor_mesh, 0, 0, 100, c.floor_z);
        if (c.ceiling_z != -1000) square(ceiling_mesh, 100, 0, 100, c.ceiling_z);
        t.add_region(&floor_mesh, nullptr, 1000, 0, bounds(1000, 0, 0, 0, 100, 100));
        t.add_region(&ceiling_mesh, nullptr, 900, 0, bounds(900, 0, 100, 0, 200, 100));
        const MeshRegion* r = nullptr;
        int32_t p = -1;
        const int32_t found =
            RegionQueries::find_region_floor(t.regions, t.count, 1050.5f, 50.5f, c.z, 0, 1, &r, &p, 0);
        EXPECT_EQ(found, c.expect ? 1 : 0) << c.what;
        EXPECT_EQ(p, c.expect ? 1 : 0) << c.what;
        EXPECT_EQ(r, c.expect == 1 ? &t.regions[0] : c.expect == 2 ? &t.regions[1] : nullptr) << c.what;
    }

    // A point outside every region's x, y bounds: none, outputs cleared.
    PathMesh m;
    square(m, 0, 0, 100);
    MeshRegionTable t;
    t.add_region(&m, nullptr, 0, 0, bounds(0, 0, 0, 0, 100, 100));
    const MeshRegion* r = &t.regions[0];
    int32_t p = 5;
    EXPECT_EQ(RegionQueries::find_region_floor(t.regions, t.count, 500, 50, 0, 0, 1, &r, &p, 0), 0);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(p, 0);
    // Closed polygons are floors only when asked for.
    m.polygon(1)->access = PathPolygon::ACCESS_CLOSED;
    EXPECT_EQ(RegionQueries::find_region_floor(t.regions, t.count, 50, 50, 10, 0, 1, &r, &p, 0), 0);
    EXPECT_EQ(RegionQueries::find_region_floor(t.regions, t.count, 50, 50, 10, 0, 1, &r, &p, 1), 1);
}

TEST(MeshRegionTable, FloorFinderPicksTheSelectedMeshAndTheHighestFloor) {
    PathMesh a, b, upper;
    square(a, 0, 0, 100, 0);
    square(b, 0, 0, 100, 8);
    square(upper, 0, 0, 100, 12);
    MeshRegionTable t;
    t.add_region(&a, &b, 0, 0, bounds(0, 0, 0, 0, 100, 100, -10, 10));
    t.add_region(&upper, nullptr, 0, 0, bounds(0, 0, 0, 0, 100, 100, 11, 13));
    const MeshRegion* r = nullptr;
    int32_t p = 0;
    // Selector 0 takes mesh_b of the first region; the storey at 12 is the higher floor below 50.
    ASSERT_EQ(RegionQueries::find_region_floor(t.regions, t.count, 50, 50, 9, 0, 0, &r, &p, 0), 1);
    EXPECT_EQ(r, &t.regions[0]);
    ASSERT_EQ(RegionQueries::find_region_floor(t.regions, t.count, 50, 50, 50, 0, 1, &r, &p, 0), 1);
    EXPECT_EQ(r, &t.regions[1]);
}

TEST(MeshRegionTable, NearestPolygonMatchesABruteForceScan) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> coord(0, 400), extent(5, 40);
    PathMesh meshes[3];
    MeshRegionTable t;
    const int32_t origins[3][2] = {{0, 0}, {600, -200}, {-300, 500}};
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 25; ++i)
            regionfix::square(meshes[k], coord(rng), coord(rng), extent(rng));
        t.add_region(&meshes[k], nullptr, origins[k][0], origins[k][1],
                     {{float(origins[k][0]), float(origins[k][1]), 0},
                      {float(origins[k][0] + 440), float(origins[k][1] + 440), 10}});
    }
    std::uniform_int_distribution<int32_t> query(-500, 1200);
    for (int n = 0; n < 300; ++n) {
        const float x = float(query(rng)), y = float(query(rng));
        float brute = 1e30f;
        for (int k = 0; k < 3; ++k)
            for (int32_t i = 1; i <= meshes[k].polygon_count(); ++i)
                brute = std::min(brute, meshes[k].polygon(i)->edge_distance_sq(x - float(origins[k][0]),
                                                                               y - float(origins[k][1])));
        const MeshRegion* r = nullptr;
        int32_t p = 0;
        ASSERT_EQ(RegionQueries::find_region_nearest(t.regions, t.count, x, y, 5, 0, 1, &r, &p), 1);
        const float got = r->mesh_a->polygon(p)->edge_distance_sq(x - r->origin_fx, y - r->origin_fy);
        EXPECT_EQ(got, brute) << "at " << x << ", " << y;
    }

    // The region nearest by its bounds may hold no polygon: the others are still asked.
    PathMesh empty;
    MeshRegionTable with_empty;
    with_empty.add_region(&empty, nullptr, 0, 0, bounds(0, 0, 0, 0, 100, 100));
    with_empty.add_region(&meshes[0], nullptr, 1000, 0, bounds(1000, 0, 0, 0, 400, 400));
    const MeshRegion* r = nullptr;
    int32_t p = 0;
    EXPECT_EQ(
        RegionQueries::find_region_nearest(with_empty.regions, with_empty.count, 50, 50, 0, 0, 1, &r, &p), 1);
    EXPECT_EQ(r, &with_empty.regions[1]);
    MeshRegionTable none;
    EXPECT_EQ(RegionQueries::find_region_nearest(none.regions, none.count, 50, 50, 0, 0, 1, &r, &p), 0);
}

TEST(MeshRegionTable, BoxEnumerationResumesAndHonoursTheMode) {
    // Region 1 (origin 0, 0): squares at x 0..10, 20..30, 40..50. Region 2 (origin 1000, 0): the
    // same, so world x 1000..1010 and so on.
    PathMesh first, second;
    for (PathMesh* m : {&first, &second})
        for (int32_t x : {0, 20, 40})
            square(*m, x, 0, 10, 0);
    MeshRegionTable t;
    t.add_region(&first, nullptr, 0, 0, bounds(0, 0, 0, 0, 50, 10));
    t.add_region(&second, nullptr, 1000, 0, bounds(1000, 0, 0, 0, 50, 10));

    // Mode 0: a box over world x 5..35 touches squares 1 and 2 of the first region only.
    const BoundBox box = {{5, -1, -1}, {35, 11, 1}};
    const auto any = mrt_enumerate(t, box, nullptr, 1, 0);
    ASSERT_EQ(any.size(), 2u);
    EXPECT_EQ(any[0], std::make_pair(static_cast<const MeshRegion*>(&t.regions[0]), 1));
    EXPECT_EQ(any[1], std::make_pair(static_cast<const MeshRegion*>(&t.regions[0]), 2));
    // Mode 1: square 1 has vertices at x 0, outside; square 2 lies wholly inside.
    const auto all = mrt_enumerate(t, box, nullptr, 1, 1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].second, 2);

    // Across both regions, the second in its own frame; the identity matrix answers as none.
    const BoundBox wide = {{15, -1, -1}, {1035, 11, 1}};
    const auto plain = mrt_enumerate(t, wide, nullptr, 1, 1);
    const auto identity = mrt_enumerate(t, wide, &matrix_identity, 1, 1);
    ASSERT_EQ(plain.size(), 4u); // squares 2, 3 of the first region; 1, 2 of the second
    EXPECT_EQ(plain[2], std::make_pair(static_cast<const MeshRegion*>(&t.regions[1]), 1));
    EXPECT_EQ(plain, identity);

    // A resume point that is not one of the array's regions starts from the beginning.
    const MeshRegion stranger = t.regions[1];
    const MeshRegion* r = &stranger;
    int32_t p = 2;
    ASSERT_EQ(RegionQueries::find_region_polygon_in_box(t.regions, t.count, 15, -1, -1, 1035, 11, 1, nullptr,
                                                        1, &r, &p, 0, 1),
              1);
    EXPECT_EQ(r, &t.regions[0]);
    EXPECT_EQ(p, 2);
}

TEST(MeshRegionTable, BoxEnumerationUnderARotation) {
    // A box +-10 turned 45 degrees about z and moved to (50, 50): a diamond reaching 14.1 along
    // the axes. One square lies inside the diamond but outside the unturned box, the other the
    // other way round.
    PathMesh m;
    square(m, 59, 49, 2); // (9..11, -1..1) from the centre: inside the diamond only
    square(m, 57, 57, 2); // (7..9, 7..9): inside the unturned box only
    MeshRegionTable t;
    t.add_region(&m, nullptr, 0, 0, bounds(0, 0, 0, 0, 100, 100, -1, 1));
    D3DMATRIX turn;
    matrix_rotation_z(turn, 3.14159265f / 4);
    turn._41 = 50;
    turn._42 = 50;
    const BoundBox local = {{-10, -10, -5}, {10, 10, 5}};
    const auto turned = mrt_enumerate(t, local, &turn, 1, 1);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned[0].second, 1);
    D3DMATRIX shift = matrix_identity;
    shift._41 = 50;
    shift._42 = 50;
    const auto shifted = mrt_enumerate(t, local, &shift, 1, 1);
    ASSERT_EQ(shifted.size(), 1u);
    EXPECT_EQ(shifted[0].second, 2);
}

TEST(CollisionTable, HasFloorAt) {
    PathMesh floor_mesh, ceilings;
    square(floor_mesh, 0, 0, 100, 0);
    square(ceilings, 0, 0, 50, 19);  // 19 above a point at z 0
    square(ceilings, 50, 0, 50, 21); // 21 above
    CollisionTable t;
    t.add_region(&ceilings, nullptr, 0, 0, bounds(0, 0, 0, 0, 100, 100, -10, 30));
    EXPECT_TRUE(t.has_floor_at(25.5f, 50, 0, 1));
    EXPECT_FALSE(t.has_floor_at(75.5f, 50, 0, 1));
    EXPECT_FALSE(t.has_floor_at(500, 50, 0, 1)); // in no region
    // Only the first region holding the point is asked: a floor in a later one does not count.
    t.add_region(&floor_mesh, nullptr, 0, 0, bounds(0, 0, 0, 0, 100, 100, -10, 30));
    EXPECT_FALSE(t.has_floor_at(75.5f, 50, 0, 1));
    t.remove_region(&ceilings, nullptr);
    EXPECT_TRUE(t.has_floor_at(75.5f, 50, 0, 1));
}

TEST(CollisionTable, FreePlaces) {
    auto shaped = [](int kind, std::initializer_list<float> data, const D3DVECTOR& at) {
        auto a = std::make_unique<Actor>();
        a->set_position(at);
        a->collision.kind = int8_t(kind);
        std::copy(data.begin(), data.end(), a->collision.data);
        return a;
    };
    PathMesh m;
    square(m, 0, 0, 100, 0);
    square(m, 200, 0, 100, 0)->access = PathPolygon::ACCESS_CLOSED;
    PhysicsWorld world;
    world.init();
    world.collision.add_region(&m, nullptr, 1000, 0, bounds(1000, 0, 0, 0, 300, 100));

    auto me = shaped(2, {-5, -5, 0, 5, 5, 10}, {1050, 50, 0});
    world.add_body(me.get(), 0, 1, 0, 0, 0); // its own body never blocks it
    EXPECT_TRUE(world.collision.is_free_at(*me, 1));
    EXPECT_TRUE(world.collision.is_free_on_floor(*me, 1));

    // A box at rest beside it, 10.5 away: circles round the boxes meet, the boxes do not.
    auto beside = shaped(2, {-5, -5, 0, 5, 5, 10}, {1060.5f, 50, 0});
    world.add_body(beside.get(), 0, 1, 0, 0, 0);
    EXPECT_TRUE(world.collision.is_free_at(*me, 1));
    EXPECT_TRUE(world.collision.is_free_on_floor(*me, 1));

    auto sphere = shaped(1, {0, 0, 5, 3}, {1053, 50, 0});
    const int32_t sphere_id = world.add_body(sphere.get(), 0, 1, 0, 0, 0);
    EXPECT_FALSE(world.collision.is_free_at(*me, 1));
    EXPECT_FALSE(world.collision.is_free_on_floor(*me, 1));
    world.remove_body(sphere_id);
    EXPECT_TRUE(world.collision.is_free_at(*me, 1));

    // Off the floor, and on a closed polygon: only the floor check counts closed ground.
    me->set_position({1400, 50, 0});
    EXPECT_FALSE(world.collision.is_free_at(*me, 1));
    EXPECT_FALSE(world.collision.is_free_on_floor(*me, 1));
    me->set_position({1250, 50, 0});
    EXPECT_FALSE(world.collision.is_free_at(*me, 1));
    EXPECT_TRUE(world.collision.is_free_on_floor(*me, 1));

    // The fixed answers of the contact checks the game never uses.
    const CollisionTable& c = world.collision;
    EXPECT_EQ(c.contact_points(1, 2, 3, 4, 5) + c.contact_response(1, 2, 3, 4, 5, 6) +
                  c.contact_normal(1, 2, 3) + c.contact_impulse(1, 2, 3, 4),
              0);
    EXPECT_FALSE(c.contact_pending(1, 2));
    EXPECT_EQ(c.contact_allowed(1, 2), 1);
    world.collision.reset();
    EXPECT_EQ(world.collision.count, 0);
    EXPECT_EQ(world.collision.bodies, &world.bodies);
    world.deinit();
}
