// Queries over built path meshes: heights, disc and move tests, locating, nearest, traces.
#include "core/Plasma.h"
#include "nav/MeshRegionTable.h"
#include "nav/PathMesh.h"
#include "RegionFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {
// The shared builders under this file's names.
PathPolygon* query_test_polygon(PathMesh& m, std::initializer_list<std::array<int32_t, 3>> corners,
                                int32_t height_source = 0) {
    return regionfix::polygon(m, corners, height_source);
}

PathPolygon* query_test_square(PathMesh& m, int32_t x0, int32_t y0, int32_t size, int32_t z = 0,
                               int32_t height_source = 0) {
    return regionfix::square(m, x0, y0, size, z, height_source);
}

// Two squares 0..10 and 10..20 linked across x = 10.
void query_test_two_squares(PathMesh& m) {
    PathPolygon* a = query_test_square(m, 0, 0, 10);
    PathPolygon* b = query_test_square(m, 10, 0, 10);
    // Sides count from 1: side 2 of the left square and side 4 of the right one both lie on x =
    // 10. The squares still have corner points of their own there, the left one points 1 to 4 and
    // the right one 5 to 8.
    a->set_neighbour(2, b, 4);
}

// The region table is global, so the entries a test adds would turn walls into borders for the
// tests after it. The destructor empties the table even when an assertion leaves the test early.
struct RegionTableGuard {
    ~RegionTableGuard() { mesh_region_table.count = 0; }
    void add(PathMesh* mesh, float min_x, float max_x, int32_t origin_x) {
        MeshRegion& r = mesh_region_table.regions[mesh_region_table.count++];
        // Resetting the count leaves old entries in place, so the slot is cleared before use;
        // otherwise fields not set below could carry over from an earlier test.
        r = MeshRegion{};
        r.mesh_a = mesh;
        r.origin_x = origin_x;
        // The x limits are given before the origin is subtracted, unlike polygon coordinates. The
        // y limits lie far from the squares at 0..10, which leaves the x limits to decide.
        r.bounds = {{min_x, -1000, 0}, {max_x, 1000, 100}};
    }
};
} // namespace

TEST(PathMeshQuery, InsideAndDiscTests) {
    PathMesh one;
    PathPolygon* p = query_test_square(one, 0, 0, 10);
    PathMesh two;
    query_test_two_squares(two);
    // A strip 2 wide beyond x = 10: its far wall is near discs that the shared side lets in.
    PathMesh narrow;
    query_test_square(narrow, 0, 0, 10)
        ->set_neighbour(2, query_test_polygon(narrow, {{10, 0, 0}, {12, 0, 0}, {12, 10, 0}, {10, 10, 0}}), 4);
    // For the narrow strip with radius 5, a disc at x = 6 crosses x = 10 but is 6 from the wall at
    // x = 12, so it fits. At x = 8 that wall is 4 away and the disc fails.
    struct Case {
        const char* what;
        PathPolygon* polygon;
        int32_t x, y, radius;
        bool fits;
    } cases[] = {
        {"on a side", p, 10, 5, 0, true},
        {"on a corner", p, 0, 0, 0, true},
        {"just outside", p, 11, 5, 0, false},
        {"disc 3 from a wall", p, 7, 5, 5, false},
        {"disc clear of the walls", p, 5, 5, 5, true}, // 5 away: not below the radius
        {"disc over an open side", two.polygon(1), 7, 5, 5, true},
        {"disc over a narrow neighbour", narrow.polygon(1), 6, 5, 5, true},
        {"disc into the neighbour's wall", narrow.polygon(1), 8, 5, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.polygon->contains(c.x, c.y, c.radius, false), c.fits) << c.what;

    // Closing the neighbour makes the shared side a wall again: the disc at x = 7 that fitted
    // above is now 3 from it. The last argument of contains decides whether a closed polygon may
    // hold the point itself.
    two.polygon(2)->access = PathPolygon::ACCESS_CLOSED;
    EXPECT_FALSE(two.polygon(1)->contains(7, 5, 5, false));
    EXPECT_FALSE(two.polygon(2)->contains(15, 5, 0, false));
    EXPECT_TRUE(two.polygon(2)->contains(15, 5, 0, true));
}

TEST(PathMeshQuery, RegionBordersLetDiscsAndMovesThrough) {
    PathMesh m;
    PathPolygon* p = query_test_square(m, 0, 0, 10);
    IntVec2 a{}, b{};
    RegionTableGuard regions;
    // With no regions the side at x = 10 is a plain wall, so both calls must fail first. The move
    // ends 1 from it with a radius of 2.
    EXPECT_FALSE(p->contains(7, 5, 5, false));
    EXPECT_FALSE(p->move_fits(5, 5, 9, 5, a, b, 2, false));

    PathMesh other;
    regions.add(&other, 100, 110, 100); // another mesh's region is not this one's
    regions.add(&m, 100, 120, 110);     // max x 120 - origin 110 = the side at x = 10
    EXPECT_TRUE(p->contains(7, 5, 5, false));
    EXPECT_TRUE(p->move_fits(5, 5, 9, 5, a, b, 2, false));
    // The region's low limit is 100 - 110 = -10, so the side at x = 0 stays a wall, 3 from this
    // disc.
    EXPECT_FALSE(p->contains(3, 5, 5, false)); // x = 0 is no border of this region

    // Entry 1 is the region of m, the second one added. With this origin its limit falls at 120 -
    // 111 = 9, one unit off the side, which is enough to make the side a wall again.
    mesh_region_table.regions[1].origin_x = 111;
    EXPECT_FALSE(p->contains(7, 5, 5, false));
}

TEST(PathMeshQuery, FindsTheFloorWithin16AndTheGroundOtherwise) {
    PathMesh m;
    query_test_square(m, 0, 0, 40, 0, 0);     // ground
    query_test_square(m, 10, 10, 20, 100, 1); // raised floor above part of it
    // The raised floor is at 100, so 116 and 84 are exactly 16 away and still match it, while 117
    // falls through to the ground however far below that is. At (5, 5) there is no raised floor,
    // and (50, 50) lies outside both squares, which gives 0.
    struct Case {
        int32_t x, y, z, want;
    } cases[] = {{20, 20, 116, 2}, {20, 20, 84, 2}, {20, 20, 117, 1}, {20, 20, 50, 1},
                 {5, 5, 100, 1},   {20, 20, 0, 1},  {50, 50, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(m.find_polygon_at(c.x, c.y, c.z, 0), c.want) << c.x << "," << c.y << "," << c.z;
    // At this spot find_polygon_at with z = 0 gives the ground, but find_polygon gives the raised
    // square, so the two can't stand in for each other.
    EXPECT_EQ(m.find_polygon(20, 20, 0), 2);

    int32_t above = -1, below = -1;
    float above_h = 0, below_h = 0;
    // Height 50 lies between the two floors, so both results are filled, each with a polygon
    // number and its height there.
    m.find_floor_and_ceiling(20, 20, 50, 0, above, above_h, below, below_h, false);
    EXPECT_EQ(above, 2);
    EXPECT_EQ(above_h, 100.0f);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(below_h, 0.0f);
}

TEST(PathMeshQuery, HeightsFromTheGridByParityAndFromThePlane) {
    PathMesh m;
    PathPolygon* ground = query_test_square(m, 0, 0, 20);
    m.set_height_grid(2, 2, 10, 10);
    m.height_grid->set_height(1, 1, 10); // the centre corner up; the rest at 0
    // Cell (0, 0) is split from its low corner to its high one, cell (1, 0) the other way.
    EXPECT_NEAR(ground->height_at(7.5f, 2.5f), 2.5f, 1e-4f);
    EXPECT_NEAR(ground->height_at(12.5f, 2.5f), 2.5f, 1e-4f);
    EXPECT_NEAR(ground->height_at(2.5f, 2.5f), 2.5f, 1e-4f);
    // A cell with a finer grid of its own answers from it.
    m.set_cell_grid(1, 1, 1, 1);
    // A grid of one cell has four corner values. Cell (1, 1) of a grid two cells wide is entry 1 *
    // 2 + 1 = 3.
    for (int32_t k = 0; k < 4; ++k)
        m.cell_grids[3]->values[k] = 40;
    EXPECT_NEAR(ground->height_at(15, 15), 40.0f, 1e-4f);
    EXPECT_NEAR(ground->height_at(20, 20), 40.0f, 1e-4f); // the far edge belongs to the last cell

    PathMesh plane;
    // The corners give the plane z = x + 2y, hence 15 at (5, 5) and 4 at (2, 1).
    PathPolygon* tilted = query_test_polygon(plane, {{0, 0, 0}, {10, 0, 10}, {0, 10, 20}}, 1);
    EXPECT_NEAR(tilted->height_at(5, 5), 15.0f, 1e-4f);
    EXPECT_NEAR(tilted->height_at(2, 1), 4.0f, 1e-4f);
    const D3DVECTOR n = tilted->normal_at(5, 5);
    const float s = 1 / std::sqrt(6.0f);
    // The unit normal of z = x + 2y is (-1, -2, 1) / sqrt(6). The absolute value of the dot
    // product accepts it facing either way.
    EXPECT_NEAR(std::fabs(n.x * -s + n.y * -2 * s + n.z * s), 1.0f, 1e-4f);
    PathPolygon* line = query_test_polygon(plane, {{0, 0, 0}, {10, 0, 10}, {20, 0, 20}}, 1);
    EXPECT_NEAR(line->height_at(5, 3), 5.0f, 1e-4f); // degenerate: along its first side

    // On the grid the normal leans away from the rise.
    PathMesh ramp;
    PathPolygon* r = query_test_square(ramp, 0, 0, 40);
    ramp.set_height_grid(4, 4, 10, 10);
    // Four cells need five corners, hence <= 4. Heights rise 2 per 10 units, a slope of 0.2, so
    // the normal is about (-0.196, 0, 0.981); unlike the plane check above, this one fixes its
    // sign.
    for (int32_t y = 0; y <= 4; ++y)
        for (int32_t x = 0; x <= 4; ++x)
            ramp.height_grid->set_height(x, y, int16_t(2 * x));
    const D3DVECTOR g = r->normal_at(20, 20);
    EXPECT_NEAR(g.x, -std::sin(std::atan(0.2f)), 0.02f);
    EXPECT_NEAR(g.y, 0.0f, 1e-4f);
    EXPECT_GT(g.z, 0.97f);
}

TEST(PathMeshQuery, NearestAgreesWithAFullScan) {
    PathMesh m;
    // A fixed seed gives the same triangles on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // A field of triangles of uneven size with gaps between them.
    for (int32_t j = 0; j < 12; ++j) {
        for (int32_t i = 0; i < 12; ++i) {
            const int32_t x = i * 50 + int32_t(rng() % 10), y = j * 50 + int32_t(rng() % 10);
            const int32_t w = 15 + int32_t(rng() % 30), h = 15 + int32_t(rng() % 30);
            query_test_polygon(m, {{x, y, 0}, {x + w, y, 0}, {x, y + h, 0}});
        }
    }
    // The range reaches past the field on every side, so points outside it are tested as well as
    // points in the gaps.
    std::uniform_int_distribution<int32_t> coord(-100, 700);
    for (int k = 0; k < 500; ++k) {
        const int32_t x = coord(rng), y = coord(rng);
        int32_t best = INT32_MAX;
        // The scan keeps the least distance, not the polygon's number, because two polygons may be
        // equally near and either is a right answer. Both sides of the comparison are cut to whole
        // numbers alike.
        for (int32_t i = 1; i <= m.polygon_count(); ++i)
            best = std::min(best, int32_t(m.polygon(i)->edge_distance_sq(float(x), float(y))));
        const int32_t got = m.nearest_polygon(x, y);
        // Polygon numbers start at 1 and 0 means none found, so the test must stop here before the
        // number is used to fetch a polygon.
        ASSERT_NE(got, 0);
        EXPECT_EQ(int32_t(m.polygon(got)->edge_distance_sq(float(x), float(y))), best) << x << "," << y;
    }
    EXPECT_EQ(m.nearest_polygon_within(-5000, -5000, 100), 0);
    PathMesh empty;
    EXPECT_EQ(empty.nearest_polygon(0, 0), 0);
    EXPECT_EQ(empty.find_polygon_at(0, 0, 0, 0), 0);
}

TEST(PathMeshQuery, TracesAndStraightWalks) {
    PathMesh m;
    query_test_two_squares(m);
    // Result 0 means the segment ends inside or its line misses the polygon, 1 that it leaves, and
    // 2 that it lies wholly before or after the polygon on a line that crosses it.
    struct Case {
        const char* what;
        IntVec2 from, to;
        int32_t result, neighbour;
        IntVec2 exit;
    } cases[] = {
        {"end inside", {5, 5}, {8, 5}, 0, 0, {}},
        {"line misses", {-5, 20}, {5, 20}, 0, 0, {}},
        {"wholly after", {25, 5}, {35, 5}, 2, 0, {}},
        {"wholly before", {-30, 5}, {-20, 5}, 2, 0, {}},
        {"leaves into the neighbour", {5, 5}, {15, 5}, 1, 2, {10, 5}},
        {"leaves through a wall", {5, 5}, {5, 30}, 1, 0, {5, 10}},
    };
    for (const Case& c : cases) {
        int32_t n = -1;
        IntVec2 exit{-1, -1};
        EXPECT_EQ(m.trace_segment(1, c.from, c.to, n, exit), c.result) << c.what;
        // The neighbour and exit point are compared just for segments that leave the polygon.
        if (c.result != 1) continue;
        EXPECT_EQ(n, c.neighbour) << c.what;
        EXPECT_EQ(exit.x, c.exit.x) << c.what;
        EXPECT_EQ(exit.y, c.exit.y) << c.what;
    }

    int32_t n3 = -1;
    D3DVECTOR exit3{};
    // The side at x = 10 is met halfway from x = 5 to 15, so the exit height is halfway from 0 to
    // 20.
    EXPECT_EQ(m.trace_segment_3d(1, {5, 5, 0}, {15, 5, 20}, n3, exit3), 1);
    EXPECT_EQ(n3, 2);
    EXPECT_FLOAT_EQ(exit3.x, 10);
    EXPECT_FLOAT_EQ(exit3.z, 10);
    EXPECT_EQ(m.trace_segment_3d(1, {5, 5, 0}, {8, 5, 20}, n3, exit3), 0);

    PathMesh one;
    query_test_square(one, 0, 0, 10);
    // Result 2 covers both reaching the goal and stopping close to it: 19 is 9 past the wall at 10
    // and gives 2, while 30 is 20 past it and gives 1.
    struct Walk {
        const char* what;
        PathMesh* mesh;
        int32_t ex, ey, result, got_x, got_y;
    } walks[] = {
        {"20 beyond a side", &one, 30, 5, 1, 10, 5},
        {"9 beyond a side", &one, 19, 5, 2, 10, 5},
        {"inside", &one, 8, 8, 2, 8, 8},
        {"through the neighbour", &m, 18, 5, 2, 18, 5},
        {"out of the neighbour", &m, 45, 5, 1, 20, 5},
    };
    for (const Walk& w : walks) {
        // walk_straight overwrites the goal with the point it reached, so it works on copies here,
        // and the later calls set ex again first.
        int32_t ex = w.ex, ey = w.ey, ez = 0;
        EXPECT_EQ(w.mesh->walk_straight(5, 5, 0, ex, ey, ez, 0, 0), w.result) << w.what;
        EXPECT_EQ(ex, w.got_x) << w.what;
        EXPECT_EQ(ey, w.got_y) << w.what;
    }
    // Both walks below return 2, so ex is what shows whether the walker stopped at the restricted
    // polygon or crossed into it.
    m.polygon(2)->access = PathPolygon::ACCESS_RESTRICTED;
    int32_t ex = 18, ey = 5, ez = 0;
    EXPECT_EQ(m.walk_straight(5, 5, 0, ex, ey, ez, 10, 0), 2); // stopped on the side, within 10
    EXPECT_EQ(ex, 10);
    ex = 18;
    EXPECT_EQ(m.walk_straight(5, 5, 0, ex, ey, ez, 0, 0), 2); // size 0 walks on
    EXPECT_EQ(ex, 18);
    ex = 50;
    EXPECT_EQ(m.walk_straight(-50, 5, 0, ex, ey, ez, 0, 0), 0); // no polygon under the start
    // Links that lead back into the same polygon (a damaged file) end the walk.
    one.polygon(1)->neighbours[1] = one.polygon(1);
    // The neighbours array counts from 0, so entry 1 is side 2, the side on x = 10 that this walk
    // meets.
    ex = 30;
    EXPECT_EQ(one.walk_straight(5, 5, 0, ex, ey, ez, 0, 0), 1);
    EXPECT_EQ(ex, 10);
}

TEST(PathMeshQuery, ComponentsCountFromTheLastPolygon) {
    PathMesh m;
    query_test_two_squares(m);       // 1, 2
    query_test_square(m, 50, 0, 10); // 3
    query_test_square(m, 80, 0, 10); // 4, closed
    m.polygon(4)->access = PathPolygon::ACCESS_CLOSED;
    // Numbering reads the access and links as they stand, so it comes after polygon 4 is closed.
    // Polygon 4 gets -1, polygon 3 starts component 0, and polygon 2 starts component 1, which its
    // link passes on to polygon 1.
    m.number_components();
    EXPECT_EQ(m.polygon(4)->component, -1);
    EXPECT_EQ(m.polygon(3)->component, 0);
    EXPECT_EQ(m.polygon(2)->component, 1);
    EXPECT_EQ(m.polygon(1)->component, 1);
}

TEST(PathMeshQuery, MovesStopAtWallsWithASlideLine) {
    PathMesh m;
    query_test_two_squares(m);
    // The slide line is normally the wall in the way: at (13, 4) with radius 5 that is the
    // neighbour's bottom side, 4 away. Past the corner (10, 10) it starts at the target (11, 11)
    // and runs at right angles to the move.
    struct Case {
        const char* what;
        int32_t fx, fy, tx, ty, radius;
        bool fits;
        IntVec2 slide_start, slide_end;
    } cases[] = {
        {"free move", 5, 5, 6, 5, 2, true, {}, {}},
        {"into the neighbour", 5, 5, 12, 5, 2, true, {}, {}},
        {"against the neighbour's wall", 5, 5, 13, 4, 5, false, {10, 0}, {20, 0}},
        {"past the wall's end", 5, 5, 11, 11, 2, false, {11, 11}, {10, 12}},
        {"along the near wall", 5, 5, 5, 1, 2, false, {0, 0}, {10, 0}},
    };
    for (const Case& c : cases) {
        IntVec2 a{-1, -1}, b{-1, -1};
        PathMesh* mesh = &m;
        PathMesh single;
        // The case's text also picks its mesh, so rewording it in one place would run the case on
        // the linked squares. It needs a lone square, where (10, 10) is a free corner.
        if (std::string(c.what) == "past the wall's end") {
            query_test_square(single, 0, 0, 10);
            mesh = &single;
        }
        EXPECT_EQ(mesh->polygon(1)->move_fits(c.fx, c.fy, c.tx, c.ty, a, b, c.radius, false), c.fits)
            << c.what;
        if (c.fits) continue;
        EXPECT_EQ(a.x, c.slide_start.x) << c.what;
        EXPECT_EQ(a.y, c.slide_start.y) << c.what;
        EXPECT_EQ(b.x, c.slide_end.x) << c.what;
        EXPECT_EQ(b.y, c.slide_end.y) << c.what;
    }
}

TEST(PathMeshQuery, PickAndNearbySearches) {
    PathMesh m;
    query_test_two_squares(m);
    m.add_path_line(1, 2);   // (0,0)-(10,0)
    m.add_assist_line(5, 6); // (10,0)-(20,0)
    int32_t position = 0;
    // Point 1 is at (0, 0), about 1.4 from the picked spot and so within the reach of 2. The
    // return value is the kind found, and position receives its number.
    EXPECT_EQ(m.pick(2, 1, 1, PathMesh::PICK_POINT, position), PathMesh::PICK_POINT);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(m.pick(2, 5, 1, 15, position), PathMesh::PICK_PATH_LINE);
    EXPECT_EQ(m.pick(2, 15, 1, PathMesh::PICK_ASSIST_LINE, position), PathMesh::PICK_ASSIST_LINE);
    // The spot is 1 from the assist line, but the path line ends at x = 10, so asking for that
    // kind finds nothing.
    EXPECT_EQ(m.pick(2, 15, 1, PathMesh::PICK_PATH_LINE, position), 0);
    EXPECT_EQ(m.pick(2, -3, 0, PathMesh::PICK_PATH_LINE, position), 0); // before the line's start

    int32_t found = 0;
    // The search starts at polygon 1 and finds the point in polygon 2 across their link.
    m.find_containing_near(1, 15, 5, 0, 0, 1, found);
    EXPECT_EQ(found, 2);
    // best goes in as the distance to beat, so it starts huge. It comes back as 1, from (19, 5) to
    // the side at x = 20. Clearing found keeps the earlier 2 from passing as this result.
    float best = 1e30f;
    found = 0;
    m.find_closest_near(1, 19, 5, 0, 1, best, found);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(best, 1.0f);
}
