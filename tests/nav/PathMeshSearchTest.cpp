// Route search over the polygons, routes and their stored form, smoothing and following.
#include "nav/PathMesh.h"
#include "nav/PathRoute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
// Squares of `cell` units in columns x rows from (origin, origin), numbered row by row from 1,
// linked side to side.
void search_test_grid(PathMesh& m, int32_t columns, int32_t rows, int32_t cell, int32_t origin = 0) {
    for (int32_t j = 0; j <= rows; ++j)
        for (int32_t i = 0; i <= columns; ++i)
            m.add_point(origin + i * cell, origin + j * cell, 0);
    auto pt = [&](int32_t i, int32_t j) { return m.point(j * (columns + 1) + i + 1); };
    for (int32_t j = 0; j < rows; ++j) {
        for (int32_t i = 0; i < columns; ++i) {
            PathPoint* v[4] = {pt(i, j), pt(i + 1, j), pt(i + 1, j + 1), pt(i, j + 1)};
            m.add_polygon(v, 4, 1);
        }
    }
    for (int32_t j = 0; j < rows; ++j) {
        for (int32_t i = 0; i < columns; ++i) {
            PathPolygon* p = m.polygon(j * columns + i + 1);
            if (i + 1 < columns) p->set_neighbour(2, m.polygon(j * columns + i + 2), 4);
            if (j + 1 < rows) p->set_neighbour(3, m.polygon((j + 1) * columns + i + 1), 1);
        }
    }
}

// Whether any waypoint of the route sits on a side of the polygon.
bool search_test_crosses(const PathRoute& r, const PathPolygon* p) {
    for (int32_t k = 1; k < r.count(); ++k) {
        const PathWaypoint* w = r.get(k);
        for (int32_t s = 1; s <= p->vertex_count; ++s) {
            const PathPoint *a = p->vertex(s), *b = p->vertex(s + 1);
            if ((w->ax == a->x && w->ay == a->y && w->bx == b->x && w->by == b->y) ||
                (w->ax == b->x && w->ay == b->y && w->bx == a->x && w->by == a->y))
                return true;
        }
    }
    return false;
}

bool search_test_on_side(const PathWaypoint* w) {
    const float ex = float(w->bx - w->ax), ey = float(w->by - w->ay);
    const float px = w->x - float(w->ax), py = w->y - float(w->ay);
    const float len = ex * ex + ey * ey;
    if (len == 0) return px == 0 && py == 0;
    const float t = (px * ex + py * ey) / len;
    return t >= -1e-4f && t <= 1 + 1e-4f && std::fabs(px * ey - py * ex) / std::sqrt(len) < 1e-2f;
}
} // namespace

TEST(PathSearch, RoutesAcrossAGridWithClosedAndRestrictedPolygons) {
    PathMesh m;
    search_test_grid(m, 3, 3, 100);
    m.polygon(5)->access = PathPolygon::ACCESS_CLOSED;
    m.polygon(2)->access = PathPolygon::ACCESS_RESTRICTED;
    struct Case {
        const char* what;
        float sx, sy, gx, gy, size;
        int32_t start_polygon, result;
        bool through_restricted;
        int32_t min_count; // waypoints including the goal
    } cases[] = {
        {"small walker through the restricted polygon", 50, 50, 250, 50, 10, 0, 1, true, 3},
        {"big walker around it", 50, 50, 250, 50, 200, 1, 1, false, 7},
        {"size 199 still crosses", 50, 50, 250, 50, 199, 1, 1, true, 3},
        {"same polygon", 20, 20, 60, 70, 10, 0, 1, false, 1},
        {"goal off the whole numbers", 250, 250, 10.5f, 3, 200, 9, 1, false, 2},
        {"same polygon, goal off the whole numbers", 20, 20, 10.5f, 70, 10, 0, 1, false, 1},
    };
    for (const Case& c : cases) {
        PathRoute r;
        EXPECT_EQ(m.find_path(c.sx, c.sy, 0, c.gx, c.gy, 0, r, c.size, c.start_polygon, 1000, 0, 0), c.result)
            << c.what;
        EXPECT_FALSE(search_test_crosses(r, m.polygon(5))) << c.what;
        EXPECT_EQ(search_test_crosses(r, m.polygon(2)), c.through_restricted) << c.what;
        EXPECT_GE(r.count(), c.min_count) << c.what;
        EXPECT_EQ(r.get(0)->x, float(int32_t(c.sx))) << c.what;
        EXPECT_EQ(r.get(r.count())->x, float(int32_t(c.gx))) << c.what;
        EXPECT_EQ(r.get(r.count())->y, float(int32_t(c.gy))) << c.what;
        if (std::string(c.what) == "same polygon") {
            EXPECT_EQ(r.count(), 1);
        }
    }
}

TEST(PathSearch, TheWorstAreaClassMetComesBeforeDistance) {
    PathMesh m;
    search_test_grid(m, 3, 3, 100);
    m.polygon(5)->access = PathPolygon::ACCESS_CLOSED;
    m.polygon(4)->cost_class = 4; // the short way up the left column
    PathRoute r;
    ASSERT_EQ(m.find_path(50, 50, 0, 50, 250, 0, r, 10, 0, 1000, 0, 0), 1);
    EXPECT_FALSE(search_test_crosses(r, m.polygon(4)));
    EXPECT_TRUE(search_test_crosses(r, m.polygon(9)));
    // With the long way costlier in class too, the short way wins.
    m.polygon(3)->cost_class = 4;
    ASSERT_EQ(m.find_path(50, 50, 0, 50, 250, 0, r, 10, 0, 1000, 0, 0), 1);
    EXPECT_TRUE(search_test_crosses(r, m.polygon(4)));
}

TEST(PathSearch, AnUnreachableGoalEndsOnTheSideTowardsIt) {
    PathMesh m;
    search_test_grid(m, 3, 3, 100);
    m.polygon(5)->access = PathPolygon::ACCESS_CLOSED;
    PathRoute r;
    EXPECT_EQ(m.find_path(50, 50, 0, 150, 150, 0, r, 10, 0, 1000, 0, 0), 0);
    const PathWaypoint* end = r.get(r.count());
    const bool on_bottom = end->x == 150 && end->y == 100, on_left = end->x == 100 && end->y == 150;
    EXPECT_TRUE(on_bottom || on_left) << end->x << "," << end->y;
    EXPECT_EQ(r.get(0)->x, 50);
    // A spent budget gives the partial route as well.
    EXPECT_EQ(m.find_path(50, 50, 0, 250, 250, 0, r, 10, 0, 1, 0, 0), 0);
    EXPECT_GE(r.count(), 1);
    PathMesh empty;
    EXPECT_EQ(empty.find_path(0, 0, 0, 1, 1, 0, r, 10, 0, 10, 0, 0), 0);
    EXPECT_EQ(r.count(), 0);
    // A goal at the centre of a closed start polygon ends there, at its mean height, which a
    // mesh may hold beyond 16 bits.
    PathMesh high;
    search_test_grid(high, 1, 1, 100);
    for (int32_t i = 1; i <= high.point_count(); ++i)
        high.point(i)->z = 100000;
    high.polygon(1)->compute_bounds();
    high.polygon(1)->access = PathPolygon::ACCESS_CLOSED;
    EXPECT_EQ(high.find_path(10, 10, 100000, 50, 50, 100000, r, 10, 1, 10, 0, 0), 0);
    EXPECT_EQ(r.get(r.count())->z, 100000.0f);
}

// At the ends of the coordinate range a file may hold (+-2^29) a polygon's extent nears 2^31 and
// a route's cost passes it: the costs and priorities are whole 64-bit numbers, the size bonus
// taken at the 64-bit end when the weight is the largest.
TEST(PathSearch, CostsAndPrioritiesAtTheCoordinateRangesEnds) {
    constexpr int32_t L = PathMesh::COORD_LIMIT;
    struct Case {
        const char* what;
        int32_t columns, rows, weight;
        std::vector<int32_t> closed;
        int32_t goal_polygon;
    } cases[] = {
        // Around the closed middle and bottom centre: six steps of a third of the range.
        {"a winding route across the range", 3, 3, 1, {2, 5}, 3},
        {"two halves of the range, the largest weight", 2, 1, INT32_MAX, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathMesh m;
        const int32_t cell = 2 * L / c.columns;
        search_test_grid(m, c.columns, c.rows, cell, -L);
        if (c.rows == 1) // the halves reach from the bottom end of the range to the top
            for (int32_t i = 1; i <= m.point_count(); ++i)
                if (m.point(i)->y > -L) m.point(i)->y = L;
        for (int32_t i = 1; i <= m.polygon_count(); ++i)
            m.polygon(i)->compute_bounds();
        for (int32_t k : c.closed)
            m.polygon(k)->access = PathPolygon::ACCESS_CLOSED;
        m.size_weight = c.weight;
        const PathPolygon* goal = m.polygon(c.goal_polygon);
        // Near the far corners, on whole numbers a float holds there.
        const float gx = float(goal->bounds[3] - 100), gy = float(goal->bounds[1] + 100);
        PathRoute r;
        ASSERT_EQ(m.find_path(float(-L + 64), float(-L + 64), 0, gx, gy, 0, r, 10, 0, 1000, 0, 0), 1);
        EXPECT_EQ(r.get(r.count())->x, gx);
        EXPECT_EQ(r.get(r.count())->y, gy);
        if (c.closed.size()) {
            EXPECT_GT(goal->cost, int64_t(INT32_MAX)) << "six steps of a third of the range";
            EXPECT_TRUE(search_test_crosses(r, m.polygon(9)));
        }
        const __int128 extent =
            __int128(goal->bounds[3]) - goal->bounds[0] + goal->bounds[4] - goal->bounds[1];
        const __int128 exact = __int128(goal->cost) + goal->estimate - extent * 4 * c.weight;
        EXPECT_EQ(goal->priority, int64_t(std::max<__int128>(exact, INT64_MIN)));
        if (c.weight == INT32_MAX) EXPECT_EQ(goal->priority, INT64_MIN);
    }
}

TEST(PathRoute, OrderStoredFormAndDamagedBytes) {
    PathRoute r;
    r.reset(1, 2, 3, 300, 0, 5);
    r.add_portal(200, -50, 0, 200, 50, 10); // added from the goal back: each becomes the first
    r.add_portal(100, -50, 0, 100, 50, 0);
    ASSERT_EQ(r.count(), 3);
    EXPECT_EQ(r.get(0)->x, 1);
    EXPECT_EQ(r.get(1)->x, 100);
    EXPECT_EQ(r.get(2)->z, 5);
    EXPECT_EQ(r.get(3)->x, 300);
    EXPECT_EQ(r.get(4), nullptr);
    EXPECT_EQ(r.get(-1), nullptr);
    r.get(2)->x = 200.25f;

    std::vector<uint8_t> bytes(size_t(r.write(nullptr)));
    ASSERT_EQ(bytes.size(), 4u + 36u * 4u);
    EXPECT_EQ(r.write(bytes.data()), int32_t(bytes.size()));
    PathRoute back;
    EXPECT_EQ(back.read(bytes.data(), bytes.size()), int32_t(bytes.size()));
    ASSERT_EQ(back.count(), 3);
    for (int32_t k = 0; k <= 3; ++k) {
        EXPECT_EQ(back.get(k)->x, r.get(k)->x) << k;
        EXPECT_EQ(back.get(k)->ay, r.get(k)->ay) << k;
    }
    PathRoute copy = back;
    EXPECT_EQ(copy.get(2)->x, 200.25f);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"empty", {}},
        {"short by one byte", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
        {"oversized count",
         [&] {
             auto b = bytes;
             b[0] = 200;
             return b;
         }()},
        {"negative count",
         [&] {
             auto b = bytes;
             b[1] = 0x80;
             return b;
         }()},
        {"wrong record size",
         [&] {
             auto b = bytes;
             b[2] = 40;
             return b;
         }()},
        {"position beyond whole numbers",
         [&] {
             auto b = bytes;
             b[4 + 36 + 3] = 0x7f;
             return b;
         }()},
    };
    for (const Case& c : bad) {
        PathRoute t = r;
        EXPECT_EQ(t.read(c.bytes.data(), c.bytes.size()), 0) << c.what;
        EXPECT_EQ(t.count(), 0) << c.what;
    }
    // The most waypoints the 16-bit count holds are written and read back; one more is refused
    // rather than written with a count that wraps.
    PathRoute longest;
    longest.reset(0, 0, 0, 10, 10, 0);
    while (longest.count() < PathRoute::MAX_STORED_WAYPOINTS)
        longest.add_portal(1, 1, 0, 2, 2, 0);
    std::vector<uint8_t> full(size_t(longest.write(nullptr)));
    ASSERT_EQ(full.size(), 4u + 36u * (1u + 32767u));
    ASSERT_EQ(longest.write(full.data()), int32_t(full.size()));
    EXPECT_EQ(PathRoute().read(full.data(), full.size()), int32_t(full.size()));
    longest.add_portal(1, 1, 0, 2, 2, 0);
    std::vector<uint8_t> untouched(64, 0xAB);
    EXPECT_EQ(longest.write(nullptr), 0);
    EXPECT_EQ(longest.write(untouched.data()), 0);
    EXPECT_EQ(untouched, std::vector<uint8_t>(64, 0xAB)) << "nothing written";

    PathRoute only_start;
    only_start.reset(7, 8, 9, 0, 0, 0);
    only_start.clear();
    std::vector<uint8_t> short_form(size_t(only_start.write(nullptr)));
    only_start.write(short_form.data());
    EXPECT_EQ(back.read(short_form.data(), short_form.size()), 40);
    EXPECT_EQ(back.count(), 0);
    EXPECT_EQ(back.get(0)->y, 8);

    PathRoute f;
    f.reset_from_floats(1.5f, 2.5f, 3, 7.75f, -8.25f, 0);
    EXPECT_EQ(f.get(0)->x, 1.5f);
    EXPECT_EQ(f.get(0)->ax, 1);
    EXPECT_EQ(f.data()->bx, 7);
    EXPECT_EQ(f.data()->by, -8);
    PathWaypoint end = *f.data();
    end.x = 99;
    f.append_end(end);
    EXPECT_EQ(f.count(), 2);
    EXPECT_EQ(f.get(2)->x, 99);
    EXPECT_EQ(f.get(1)->x, 7.75f);
    PathRoute none;
    EXPECT_EQ(none.data(), nullptr);

    r.offset(1, 1, 1);
    EXPECT_EQ(r.get(0)->x, 2);
    r.scale(2, 10);
    EXPECT_EQ(r.get(0)->y, 6);
    EXPECT_EQ(r.get(0)->z, 40);
}

TEST(PathRoute, SmoothingPullsWaypointsStraightAndDropsRepeats) {
    PathRoute r;
    r.reset(0, 0, 0, 400, 0, 0);
    // Sides run from the walker's left to its right, as the search makes them.
    r.add_portal(300, 100, 0, 300, -100, 0);
    r.add_portal(200, 200, 0, 200, 0, 0);    // midpoint (200, 100): off the line
    r.add_portal(100, 101, 0, 100, -100, 0); // midpoint 0.5 off the line
    r.add_portal(100, 100, 0, 100, -100, 0); // the same side again
    r.add_portal(50, 4, 0, 50, -4, 0);       // narrower than twice the size
    r.smooth(5, 0, 0);
    for (int32_t k = 1; k < r.count(); ++k)
        EXPECT_TRUE(search_test_on_side(r.get(k))) << k;
    // The narrow side keeps its middle; the repeat at x = 100 is gone.
    EXPECT_EQ(r.get(1)->x, 50);
    EXPECT_EQ(r.get(1)->y, 0);
    int32_t at_100 = 0;
    for (int32_t k = 1; k <= r.count(); ++k)
        at_100 += r.get(k)->x == 100;
    EXPECT_EQ(at_100, 1);
    // The off-line waypoint comes down to its side's end, `size` short of it.
    for (int32_t k = 1; k <= r.count(); ++k) {
        if (r.get(k)->x == 200) {
            EXPECT_NEAR(r.get(k)->y, 5, 1e-3f);
        }
    }

    // Around a corner of an L, the route hugs the inside corner but keeps its size from it.
    PathMesh m;
    search_test_grid(m, 3, 3, 100);
    for (int32_t p : {5, 6, 8, 9})
        m.polygon(p)->access = PathPolygon::ACCESS_CLOSED;
    PathRoute l;
    ASSERT_EQ(m.find_path(250, 50, 0, 50, 250, 0, l, 20, 0, 1000, 0, 0), 1);
    ASSERT_GE(l.count(), 3);
    bool near_corner = false;
    for (int32_t k = 1; k < l.count(); ++k) {
        const PathWaypoint* w = l.get(k);
        EXPECT_TRUE(search_test_on_side(w)) << k;
        near_corner |= std::hypot(w->x - 100, w->y - 100) < 21;
        EXPECT_GE(std::hypot(w->x - 100, w->y - 100), 19.9f) << k;
    }
    EXPECT_TRUE(near_corner);
}

TEST(PathRoute, FollowingAStraightRunVisitsEachPolygon) {
    PathMesh m;
    search_test_grid(m, 4, 1, 100);
    PathRoute given;
    given.reset(50, 50, 0, 350, 50, 0);
    given.add_portal(250, 50, 0, 250, 50, 0); // on the same line: one run
    given.add_portal(150, 50, 0, 150, 50, 0);
    PathRoute walked;
    m.follow_route(walked, given, 0, 0, 1);
    ASSERT_EQ(walked.count(), 4);
    const float xs[] = {100, 200, 300, 350};
    for (int32_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(walked.get(k)->x, xs[k - 1]) << k;
        EXPECT_EQ(walked.get(k)->y, 50) << k;
    }
    // Shifted beyond the mesh's end, the walk stops at its wall.
    m.follow_route(walked, given, 100, 0, 2);
    EXPECT_EQ(walked.get(walked.count())->x, 400);
}

// A polygon whose first three vertices nearly lie on one line has a plane that climbs far off
// them: a route followed across it keeps the heights of its vertices. Off the end of a height
// grid the ground keeps to the 16 bits the grid stores.
TEST(PathRoute, AFollowedRouteKeepsTheHeightsOfItsPolygons) {
    for (bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "height grid" : "the polygon's plane");
        PathMesh m;
        // A kite: the first three corners 1 unit off one line, the last far above it.
        m.add_point(0, 1, 0);
        m.add_point(500, 0, 0);
        m.add_point(1000, 1, 100);
        m.add_point(500, 100000, 0);
        PathPoint* v[4] = {m.point(1), m.point(2), m.point(3), m.point(4)};
        m.add_polygon(v, 4, 1);
        if (grid) {
            m.set_height_grid(1, 1, 10, 10); // one cell of 10 units, rising 1000 along x
            m.height_grid->set_height(1, 0, 1000);
            m.height_grid->set_height(1, 1, 1000);
        } else {
            m.polygon(1)->height_source = 1;
        }
        PathRoute given;
        given.reset(500, 10, 0, 520, 90000, 0);
        PathRoute walked;
        m.follow_route(walked, given, 0, 0, 1);
        ASSERT_GE(walked.count(), 1);
        const PathWaypoint* end = walked.get(walked.count());
        EXPECT_EQ(end->x, 520);
        EXPECT_EQ(end->y, 90000);
        EXPECT_EQ(end->z, grid ? float(INT16_MAX) : 100.0f) << "not the plane's or the grid's far heights";
    }
}
