// Free steering over a path graph: casts through the walkable area of a street grid, the
// straightening of a waypoint list, a waypoint route around a corner and the flee search.
//   7 8 9
//   4 5 6      the street grid: 100 units apart, radius 10 (links as wide), links both ways;
//   1 2 3      the cast tests leave out the link 4 - 5.
#include "core/Misc.h"
#include "traffic/NodePathGraph.h"
#include "traffic/WaypointPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {
struct StreetGrid {
    NodePathGraph g;

    // Nodes at the given points (radius r); links both ways between the pairs of ids.
    StreetGrid(const std::vector<std::pair<float, float>>& at, const std::vector<std::pair<int, int>>& links,
               float r = 10) {
        g.init();
        for (const auto& [x, y] : at) {
            PathNode* n = g.get_node(g.create_node());
            n->position = {x, y, 0};
            n->radius = r;
            n->bounds = {{x - r, y - r, -r}, {x + r, y + r, r}};
        }
        for (const auto& [a, b] : links) {
            g.create_link(g.get_node(a), g.get_node(b));
            g.create_link(g.get_node(b), g.get_node(a));
        }
    }
    // The 3 x 3 grid, without the link 4 - 5 when asked.
    static StreetGrid nine(bool without_4_5 = false) {
        std::vector<std::pair<float, float>> at;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                at.push_back({float(x * 100), float(y * 100)});
        std::vector<std::pair<int, int>> links;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                if (!(without_4_5 && y == 1 && x == 0)) links.push_back({y * 3 + x + 1, y * 3 + x + 2});
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                links.push_back({y * 3 + x + 1, y * 3 + x + 4});
        return StreetGrid(at, links);
    }
};

float wp_test_distance(const Waypoint& w, const D3DVECTOR& p) {
    return std::hypot(w.x - p.x, w.y - p.y);
}
} // namespace

TEST(WaypointCast, AStraightCorridorIsClearAndOnePastAMissingLinkIsNot) {
    const float c = 2;
    struct Case {
        bool without_4_5;
        D3DVECTOR from, direction;
        float distance, expected;
    } cases[] = {
        {false, {4, 0, 0}, {1, 0, 0}, 196, 196},    // along the bottom street
        {false, {4, 100, 0}, {1, 0, 0}, 196, 196},  // along the middle street
        {true, {4, 100, 0}, {1, 0, 0}, 196, 4},     // 4 - 5 missing: out at the disc's edge
        {false, {4, 0, 0}, {1, 0, 0}, 0, 1},        // no distance
    };
    for (const Case& k : cases) {
        StreetGrid grid = StreetGrid::nine(k.without_4_5);
        float width = 0;
        EXPECT_NEAR(grid.g.cast_corridor(k.from, k.direction, k.distance, c, &width), k.expected, 0.01f)
            << k.from.y << " " << k.without_4_5;
    }
    // A mover wider than every disc and corridor does not move.
    StreetGrid grid = StreetGrid::nine();
    EXPECT_EQ(grid.g.cast_corridor({0, 0, 0}, {1, 0, 0}, 100, 12, nullptr), 0.0f);
}

TEST(WaypointPath, SmoothingDropsAMiddlePointOnAStraightRunButNeverAPinnedOne) {
    StreetGrid grid = StreetGrid::nine();
    WaypointPath path;
    path.add(4, 0, 0, 0);
    path.add(100, 3, 0, 0);
    path.add(196, 0, 0, 0);
    path.smooth(grid.g, 2, 0);
    ASSERT_EQ(path.count(), 2);
    EXPECT_EQ(path.get(1)->x, 196.0f);

    WaypointPath pinned;
    pinned.add(4, 0, 0, 0);
    pinned.add(100, 3, 0, 7);
    pinned.add(196, 0, 0, 0);
    pinned.smooth(grid.g, 2, 0);
    EXPECT_EQ(pinned.count(), 3);

    // The list's own operations.
    std::unique_ptr<WaypointPath> copy(pinned.copy());
    ASSERT_EQ(copy->count(), 3);
    EXPECT_EQ(copy->get(1)->kind, 7);
    copy->insert(50, 0, 0, 0, 2);
    EXPECT_EQ(copy->get(1)->x, 50.0f);
    copy->set_last({1, 2, 3}, 0);
    EXPECT_EQ(copy->last()->y, 2.0f);
    EXPECT_EQ(copy->segment_count(), 3);
    EXPECT_EQ(copy->get(4), nullptr);
    WaypointPath one;
    one.add(9, 9, 9, 0);
    one.set_last({1, 2, 3}, 0);
    EXPECT_EQ(one.last()->x, 9.0f) << "a list of one keeps its point";
    one.assign(*copy);
    EXPECT_EQ(one.count(), 4);
}

TEST(WaypointPath, ARouteAroundACornerPassesTheCornersDisc) {
    // An L: A (0, 0) - B (200, 0) - C (200, 200).
    StreetGrid grid({{0, 0}, {200, 0}, {200, 200}}, {{1, 2}, {2, 3}});
    const float c = 2;
    misc.set_random_seed(1234);
    const float f = 2.0f * (misc.random_unit() - 0.5f);
    misc.set_random_seed(1234);
    WaypointPath path;
    PathNode* last = nullptr;
    ASSERT_EQ(grid.g.find_waypoint_path({5, 0, 0}, {200, 195, 0}, path, c, 100, &last, 0), 1);
    EXPECT_EQ(last, grid.g.get_node(3));
    ASSERT_GE(path.count(), 3);
    EXPECT_EQ(path.get(0)->x, 5.0f);
    EXPECT_EQ(path.last()->y, 195.0f) << "the target, inside the goal's disc";
    // The corner's point: on B's usable disc, on the approach side, shifted sideways by the
    // route's share of the corridor.
    const float j = f * (10 - c);
    const PathLink* ab = grid.g.get_node(1)->find_link_to(grid.g.get_node(2));
    const D3DVECTOR corner = {200 - std::sqrt(64 - j * j) + ab->side.x * j / 10, ab->side.y * j / 10, 0};
    bool found = false;
    for (int32_t i = 0; i < path.count(); ++i)
        found = found || wp_test_distance(*path.get(i), corner) < 0.01f;
    EXPECT_TRUE(found) << corner.x << "," << corner.y;
}

TEST(WaypointFlee, TheSearchTakesTheFirstNodeFarEnoughAwayFromTheThreat) {
    StreetGrid grid = StreetGrid::nine();
    D3DVECTOR at{};
    // From the middle with the threat below: the node above is 150 from it, on the far side.
    EXPECT_EQ(grid.g.find_flee_node({100, 100, 0}, {100, 50, 0}, &at, 50, 2, 100), 2);
    EXPECT_EQ(at.x, 100.0f);
    EXPECT_EQ(at.y, 200.0f);
    // A start node already far enough away is the answer.
    EXPECT_EQ(grid.g.find_flee_node({100, 198, 0}, {100, -500, 0}, &at, 1, 2, 100), 2);
    EXPECT_EQ(at.y, 200.0f);
    // Nothing far enough: the best node found, on the top street away from the threat.
    EXPECT_EQ(grid.g.find_flee_node({100, 100, 0}, {100, 50, 0}, &at, 10000, 2, 100), 1);
    EXPECT_EQ(at.y, 200.0f);
    // Too wide for the streets: the start node is all there is.
    EXPECT_EQ(grid.g.find_flee_node({100, 100, 0}, {100, 50, 0}, &at, 50, 50, 100), 1);
    EXPECT_EQ(at.y, 100.0f);
    // A graph without nodes has nothing.
    NodePathGraph empty;
    empty.init();
    EXPECT_EQ(empty.find_flee_node({100, 100, 0}, {100, 50, 0}, &at, 50, 2, 100), 0);
}
