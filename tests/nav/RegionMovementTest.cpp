// Moves over the region meshes: the move check and its fall-back to the floor under the end
// point, the ground query, region routes and laying a polyline onto a mesh.
#include "nav/MeshRegionTable.h"
#include "nav/PathRoute.h"
#include "nav/PrimitiveTests.h"
#include "nav/RegionQueries.h"
#include "RegionFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using regionfix::bounds;
using regionfix::link_east;
using regionfix::slope;
using regionfix::square;

constexpr int32_t RM_OX = 1000, RM_OY = 500;

// A level square 0..100 joined on its east side to a second square 100..200 that `second` makes,
// in a region at (1000, 500).
struct MoveScene {
    PathMesh mesh;
    MeshRegionTable table;
    template <class Second> explicit MoveScene(Second second) {
        PathPolygon* a = square(mesh, 0, 0, 100);
        link_east(a, second(mesh));
        table.add_region(&mesh, nullptr, RM_OX, RM_OY, bounds(RM_OX, RM_OY, 0, 0, 200, 100));
    }
};

PathWaypoint rm_point(float x, float y, float z = 0) {
    return {x, y, z, int32_t(x), int32_t(y), int32_t(z), int32_t(x), int32_t(y), int32_t(z)};
}
} // namespace

TEST(RegionMovement, MoveCheckWalksOntoWalkableGround) {
    struct Case {
        const char* what;
        int32_t rise, height_source, access;
        float radius;
        int32_t expect, polygon;
    } cases[] = {
        {"level neighbour", 0, 0, PathPolygon::ACCESS_OPEN, 0, 1, 2},
        {"slope ratio 0.469", 213, 0, PathPolygon::ACCESS_OPEN, 0, 0, 1},
        {"slope ratio 0.481", 208, 0, PathPolygon::ACCESS_OPEN, 0, 1, 2},
        {"steep slope on its own plane", 1000, 1, PathPolygon::ACCESS_OPEN, 0, 1, 2},
        // The walk stops at the closed polygon; the floor under the end point is that polygon,
        // not a floor when closed, so nothing is found.
        {"closed neighbour", 0, 0, PathPolygon::ACCESS_CLOSED, 0, 0, 1},
        // A restricted polygon is entered only with no radius; with one the fall-back finds it in
        // the walk's own region, which counts as failure.
        {"restricted neighbour, radius 0", 0, 0, PathPolygon::ACCESS_RESTRICTED, 0, 1, 2},
        {"restricted neighbour, radius 5", 0, 0, PathPolygon::ACCESS_RESTRICTED, 5, 0, 1},
    };
    for (const Case& c : cases) {
        MoveScene s([&](PathMesh& m) {
            PathPolygon* p = slope(m, 100, 0, 100, c.rise, 0, c.height_source);
            p->access = c.access;
            return p;
        });
        PathMesh* mesh = &s.mesh;
        int32_t polygon = 1;
        const float z = float(c.rise) / 2;
        EXPECT_EQ(s.table.move_check(mesh, polygon, 1, RM_OX + 50, RM_OY + 50, 0, RM_OX + 150, RM_OY + 50, z,
                                     c.radius),
                  c.expect)
            << c.what;
        EXPECT_EQ(polygon, c.polygon) << c.what;
        EXPECT_EQ(mesh, &s.mesh) << c.what;
    }
}

TEST(RegionMovement, MoveCheckFallsBackToTheFloorUnderTheEnd) {
    // A closed square with a lower floor under it in the same mesh, and a second region.
    MoveScene s([](PathMesh& m) {
        PathPolygon* p = square(m, 100, 0, 100, 0);
        p->access = PathPolygon::ACCESS_CLOSED;
        return p;
    });
    square(s.mesh, 100, 0, 100, -50); // polygon 3, not joined to the others
    PathMesh other;
    square(other, 0, 0, 100, 0);
    s.table.add_region(&other, nullptr, 5000, 0, bounds(5000, 0, 0, 0, 100, 100));

    // Starting on polygon 1, the walk is blocked and the floor below is in the walk's region.
    PathMesh* mesh = &s.mesh;
    int32_t polygon = 1;
    EXPECT_EQ(s.table.move_check(mesh, polygon, 1, RM_OX + 50, RM_OY + 50, 0, RM_OX + 150, RM_OY + 50, 0, 0),
              0);
    EXPECT_EQ(polygon, 1);
    // Without a start place the floor finder answers, in this region or another.
    polygon = 0;
    EXPECT_EQ(s.table.move_check(mesh, polygon, 1, RM_OX + 50, RM_OY + 50, 0, RM_OX + 150, RM_OY + 50, 0, 0),
              1);
    EXPECT_EQ(polygon, 3);
    mesh = nullptr;
    polygon = 0;
    EXPECT_EQ(s.table.move_check(mesh, polygon, 1, 0, 0, 0, 5050, 50, 10, 0), 1);
    EXPECT_EQ(mesh, &other);
    EXPECT_EQ(polygon, 1);
    // Nothing under the end point.
    EXPECT_EQ(s.table.move_check(mesh, polygon, 1, 0, 0, 0, 9000, 50, 10, 0), 0);
    EXPECT_EQ(mesh, &other);
}

TEST(RegionMovement, GroundQuery) {
    for (const int32_t rise : {208, 213}) {
        MoveScene s([&](PathMesh& m) { return slope(m, 100, 0, 100, rise); });
        D3DVECTOR normal = {9, 9, 9};
        float height = -1;
        PathMesh* mesh = &s.mesh;
        int32_t polygon = 2;
        s.table.ground_query(normal, height, mesh, polygon, 1, RM_OX + 150, RM_OY + 50, 500, RM_OX + 150,
                             RM_OY + 50, 500, 0, 0);
        EXPECT_NEAR(height, float(rise) / 2, 1e-3f) << rise;
        const D3DVECTOR own = s.mesh.polygon(2)->normal_at(150, 50);
        if (rise == 208) { // ratio 0.481: level for walking
            EXPECT_EQ(normal.x, 0);
            EXPECT_EQ(normal.z, 1);
        } else { // ratio 0.469: its own normal
            EXPECT_LT(PrimitiveTests::slope_of(own), WALKABLE_SLOPE);
            EXPECT_EQ(normal.x, own.x);
            EXPECT_EQ(normal.z, own.z);
        }
    }

    // No place yet: the move check finds it first. Nothing under the point: no ground.
    MoveScene s([](PathMesh& m) { return square(m, 100, 0, 100, 30); });
    D3DVECTOR normal;
    float height = 0;
    PathMesh* mesh = nullptr;
    int32_t polygon = 0;
    s.table.ground_query(normal, height, mesh, polygon, 1, 0, 0, 0, RM_OX + 150, RM_OY + 50, 40, 0, 0);
    EXPECT_EQ(mesh, &s.mesh);
    EXPECT_EQ(polygon, 2);
    EXPECT_EQ(height, 30);
    mesh = nullptr;
    polygon = 0;
    s.table.ground_query(normal, height, mesh, polygon, 1, 0, 0, 0, 9000, 0, 40, 0, 1);
    EXPECT_EQ(mesh, nullptr);
    EXPECT_EQ(polygon, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(normal.z, 1);
}

TEST(RegionMovement, FindPath) {
    MoveScene s([](PathMesh& m) { return square(m, 100, 0, 100); });
    PathRoute route;
    float length = -1;
    // Refusals: a route that is not empty (left as it was), equal ends, no mesh, an end outside the
    // region, and routes shorter than 10.
    PathRoute busy;
    busy.reset(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(s.table.find_path(&s.mesh, 1010, 510, 0, 1150, 550, 0, 0, 0, busy, length), 0);
    EXPECT_EQ(busy.count(), 1);
    EXPECT_EQ(busy.get(1)->x, 4);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(s.table.find_path(&s.mesh, 1010, 510, 0, 1010, 510, 0, 0, 0, route, length), 0);
    EXPECT_EQ(s.table.find_path(nullptr, 1010, 510, 0, 1150, 550, 0, 0, 0, route, length), 0);
    EXPECT_EQ(s.table.find_path(&s.mesh, 1010, 510, 0, 1500, 550, 0, 0, 0, route, length), 0);
    struct Short {
        float dx, dy;
        int32_t expect;
    } shorts[] = {{7, 7, 0}, {8, 6, 1}}; // 9.9 and exactly 10
    for (const Short& c : shorts) {
        route.clear();
        EXPECT_EQ(s.table.find_path(&s.mesh, 1010, 510, 0, 1010 + c.dx, 510 + c.dy, 0, 0, 0, route, length),
                  c.expect)
            << c.dx;
        EXPECT_EQ(route.count() > 0, c.expect == 1);
        EXPECT_NEAR(length, c.expect ? 10.0f : 0.0f, 1e-5f);
    }

    // A goal at a fractional point across the shared side: found, in world coordinates.
    route.clear();
    ASSERT_EQ(s.table.find_path(&s.mesh, 1010, 510, 0, 1150.5f, 550.5f, 0, 0, 0, route, length), 1);
    EXPECT_EQ(route.get(0)->x, 1010);
    EXPECT_EQ(route.get(0)->y, 510);
    const PathWaypoint* goal = route.get(route.count());
    EXPECT_EQ(goal->x, 1150);
    EXPECT_EQ(goal->y, 550);
    float sum = 0;
    for (int32_t k = 1; k <= route.count(); ++k)
        sum += std::hypot(route.get(k)->x - route.get(k - 1)->x, route.get(k)->y - route.get(k - 1)->y);
    EXPECT_NEAR(length, sum, 1e-3f);
    EXPECT_GT(length, 140);
}

TEST(RegionMovement, TracePolyline) {
    // Region at (1000, 0): squares 0..100 (height 0) and 100..200 (height 10) joined.
    PathMesh m;
    PathPolygon* a = square(m, 0, 0, 100, 0);
    PathPolygon* b = square(m, 100, 0, 100, 10);
    link_east(a, b);
    MeshRegionTable t;
    t.add_region(&m, nullptr, 1000, 0, bounds(1000, 0, 0, 0, 200, 100));
    // The polyline is given 10 short of the world in x; the offset puts it back.
    auto polyline = [](std::initializer_list<std::pair<float, float>> points) {
        PathRoute p;
        auto it = points.begin();
        const auto first = *it++, second = *it++;
        p.reset(int32_t(first.first - 10), int32_t(first.second), 0, int32_t(second.first - 10),
                int32_t(second.second), 0);
        for (; it != points.end(); ++it)
            p.append_end(rm_point(it->first - 10, it->second));
        return p;
    };
    const PathRoute full = polyline({{1090, 10}, // to y 10: 40 from the start
                                     {1000, 10}, // along x 0: 20 away
                                     {1000, 53}, // along y 53: exactly 3 away, still skipped
                                     {1150, 53}, // across: 130 away
                                     {1150, 52}, // along y 52: 2 away, the trace starts at the start
                                     {1005, 52}, // back across into the second square
                                     {1150, 52}, // out of the mesh at x 200
                                     {1250, 52}});
    PathRoute out;
    EXPECT_EQ(RegionQueries::trace_region_polyline(t.regions, t.count, 0, 1, out, full, 10, 0, 0, 1020.7f,
                                                   50.2f, 0, 0),
              0);
    const float expect[][3] = {{1020.7f, 50.2f, 0}, {1005, 52, 0}, {1150, 52, 10}, {1200, 52, 10}};
    ASSERT_EQ(out.count(), 3);
    for (int32_t k = 0; k <= 3; ++k) {
        EXPECT_EQ(out.get(k)->x, expect[k][0]) << k;
        EXPECT_EQ(out.get(k)->y, expect[k][1]) << k;
        EXPECT_EQ(out.get(k)->z, expect[k][2]) << k;
        EXPECT_EQ(out.get(k)->ax, int32_t(expect[k][0])) << k;
    }

    // Ending inside the mesh: every segment walked, the point count answered.
    const PathRoute inside = polyline({{1000, 52}, {1164, 52}, {1164, 80}});
    EXPECT_EQ(
        RegionQueries::trace_region_polyline(t.regions, t.count, 0, 1, out, inside, 10, 0, 0, 1036, 52, 0, 0),
        2);
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(out.get(2)->y, 80);
    // Into a closed polygon: stops at the side.
    b->access = PathPolygon::ACCESS_CLOSED;
    EXPECT_EQ(
        RegionQueries::trace_region_polyline(t.regions, t.count, 0, 1, out, inside, 10, 0, 0, 1036, 52, 0, 0),
        0);
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out.get(1)->x, 1100);
    // Every segment 3 or more away: only the start, and all segments count as walked.
    const PathRoute far = polyline({{1000, 90}, {1150, 90}, {1150, 95}});
    EXPECT_EQ(
        RegionQueries::trace_region_polyline(t.regions, t.count, 0, 1, out, far, 10, 0, 0, 1020, 50, 0, 0),
        2);
    EXPECT_EQ(out.count(), 0);
    EXPECT_EQ(out.get(0)->x, 1020);
}
