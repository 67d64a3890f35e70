// Nearest-node queries and route search on one small street grid:
//   7 8 9
//   4 5 6      100 units apart, radius 10, links both ways except the one-way 2 -> 3;
//   1 2 3      node 10 sits exactly on node 1 (radius 5); nodes 11 and 12 stand far apart.
#include "traffic/NodePath.h"
#include "traffic/NodePathGraph.h"
#include "traffic/PathNodeTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace {
// Runs lookups and route searches on small street graphs and compares the results with node ids
// worked out by hand. Those ids hold because nodes are numbered from 1 in the order they are
// created. Tests write straight into nodes and links, so a test that needs a graph builds its own.
// The lookup tree is a snapshot: a node added after the build stays out of it until the graph is
// cleared.
struct Grid {
    NodePathGraph g;

    Grid() {
        g.init();
        // Ids run along x first, as y * 3 + x + 1: x = 1, y = 2 makes node 8 at (100, 200).
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                add(float(x * 100), float(y * 100), 0, 10);
        // These get ids 10, 11 and 12. Node 12's centre lies 30 from node 11's, inside its radius
        // of 50, which two of the route cases need.
        add(0, 0, 0, 5);
        add(3000, 3000, 0, 50);
        add(3030, 3000, 0, 5);
        auto both = [&](int a, int b) {
            link(a, b);
            if (!(a == 2 && b == 3)) link(b, a);
        };
        // Sideways links are made before the upward ones, so links[0] of node 1 is its link to
        // node 2; the narrow-link route case relies on that.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                both(y * 3 + x + 1, y * 3 + x + 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                both(y * 3 + x + 1, y * 3 + x + 4);
    }
    void add(float x, float y, float z, float r) {
        PathNode* n = g.get_node(g.create_node());
        n->position = {x, y, z};
        n->radius = r;
        n->bounds = {{x - r, y - r, z - r}, {x + r, y + r, z + r}};
    }
    void link(int a, int b) { g.create_link(g.get_node(a), g.get_node(b)); }
    PathNode* node(int id) { return g.get_node(id); }
};

// Leaves out item 0, the start, so a route from node 1 through 2 to 3 reads {2, 3}.
std::vector<int> route_ids(const NodePath& r) {
    std::vector<int> ids;
    for (int i = 1; i <= r.count(); ++i)
        ids.push_back(r.get(i)->id);
    return ids;
}
} // namespace

TEST(PathQuery, NearestNodeCases) {
    struct Case {
        const char* what;
        D3DVECTOR p;
        float clearance;
        int node;
        bool link;
    };
    // In the coincident case the point is 3 from both centres: node 1 has 10 - 3 = 7 left to its
    // edge, enough for the clearance of 4, but node 10 only 5 - 3 = 2. Height 60 is already too
    // far above an unlinked node, yet still counts above a linked one.
    const Case cases[] = {
        {"inside a corridor: the nearer end and the link", {40, 5, 0}, 0, 1, true},
        {"inside a node beats the corridor it also lies in", {100, 8, 0}, 0, 2, false},
        {"deep inside the wider of two coincident nodes", {3, 0, 0}, 4, 1, false},
        {"59 above an unlinked node", {3000, 3000, 59}, 0, 11, false},
        {"60 above an unlinked node", {3000, 3000, 60}, 0, 0, false},
        {"60 above a linked node: the link window includes 60", {100, 100, 60}, 0, 5, true},
        {"61 above a linked node", {100, 100, 61}, 0, 0, false},
        {"far from everything", {9000, 9000, 0}, 0, 0, false},
    };
    Grid grid;
    for (const Case& c : cases) {
        PathLink* link = nullptr;
        EXPECT_EQ(grid.g.find_nearest_node(c.p, c.clearance, &link), c.node) << c.what;
        EXPECT_EQ(link != nullptr, c.link) << c.what;
    }
    EXPECT_EQ(grid.g.find_nearest_node_within({195, 5, 0}, 1000000, 0), 3);
}

TEST(PathQuery, TreeKeepsCoincidentNodesApartAndRebuildsAfterClear) {
    Grid grid;
    grid.g.build_tree();
    const PathNodeTree& t = *grid.g.node_tree;
    int leaves = 0;
    // Slots count from 1, and only records holding a node are leaves. Nodes 1 and 10 share a
    // centre, so splitting by position alone could not part them.
    for (int s = 1; s <= t.records.highest_slot; ++s)
        leaves += static_cast<const PathTreeRecord*>(t.records.get_record(s))->node != nullptr;
    EXPECT_EQ(leaves, 12);

    // Nodes added after the build are not in the tree until it is emptied.
    grid.add(900, 900, 0, 10);
    EXPECT_NE(grid.g.find_nearest_node({900, 900, 0}, 0), 13);
    // Clearing drops the nodes along with the tree, so numbering starts over and the next node
    // added is 1.
    grid.g.clear();
    grid.add(900, 900, 0, 10);
    EXPECT_EQ(grid.g.find_nearest_node({900, 900, 0}, 0), 1);
}

TEST(PathQuery, SpawnNodesDisabledSetsAndBoxes) {
    Grid grid;
    grid.node(3)->spawn_type = 2;
    grid.node(7)->spawn_type = 2;
    PathNode* n = nullptr;
    PathLink* l = nullptr;
    grid.g.find_nearest_spawn_node(2, {190, 10, 0}, 300, 1000000000, &n, &l);
    EXPECT_EQ(n, grid.node(3));
    // On node 2 (no spawn point) the corridor of the link to 3 gives its matching end.
    grid.g.find_nearest_spawn_node(2, {100, 0, 0}, 300, 1000000000, &n, &l);
    EXPECT_EQ(n, grid.node(3));
    EXPECT_NE(l, nullptr);
    // n still points at node 3 from the call before, so the null expected next has to be written
    // by the query itself.
    grid.g.find_nearest_spawn_node(1, {100, 0, 0}, 300, 1000000000, &n, &l);
    EXPECT_EQ(n, nullptr);

    std::vector<PathNode*> found;
    // This test never calls build_tree; the tree used here was left by the queries above.
    grid.g.node_tree->collect_in_box(grid.g, {{-5, -5, -5}, {5, 5, 5}}, found);
    EXPECT_NE(std::find(found.begin(), found.end(), grid.node(1)), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), grid.node(10)), found.end());

    grid.node(9)->node_set = 1;
    grid.g.set_node_set_enabled(2, 0);
    const int32_t id = grid.g.find_nearest_node({200, 200, 0}, 0);
    EXPECT_NE(id, 9);
    EXPECT_NE(id, 0);
    found.clear();
    grid.g.node_tree->collect_in_box(grid.g, {{195, 195, -5}, {205, 205, 5}}, found);
    EXPECT_EQ(std::find(found.begin(), found.end(), grid.node(9)), found.end());
}

TEST(PathQuery, RouteSearchCases) {
    struct Case {
        const char* what;
        D3DVECTOR from, to;
        float width;
        int32_t limit;
        std::function<void(Grid&)> prepare;
        int result;
        std::vector<int> route;
        int last;
    };
    // In the equal f case nodes 2 and 4 both lie 100 from node 1 and about 224 from node 9. Node 4
    // was linked later and is taken first, and a limit of 2 ends the route at {4, 5}. Nodes 11 and
    // 12 have no links, so the unreachable case stops at node 9, the linked node closest to them.
    const Case cases[] = {
        {"along the one-way link", {0, 0, 0}, {200, 0, 0}, 0, 50, nullptr, 1, {2, 3}, 3},
        {"a one-way link is not followed backwards",
         {200, 0, 0},
         {0, 0, 0},
         0,
         50,
         nullptr,
         1,
         {6, 5, 2, 1},
         1},
        {"both ends on one node", {0, 2, 0}, {3, 0, 0}, 0, 50, nullptr, 1, {1}, 1},
        {"target inside the start node", {3000, 3000, 0}, {3031, 3000, 0}, 0, 50, nullptr, 1, {11}, 11},
        {"start inside the goal node", {3031, 3000, 0}, {3000, 3000, 0}, 0, 50, nullptr, 1, {11}, 11},
        {"a narrow neighbour is not entered",
         {0, 0, 0},
         {200, 0, 0},
         2,
         50,
         [](Grid& g) { g.node(2)->radius = 1.9f; },
         1,
         {4, 5, 6, 3},
         3},
        {"a narrow link is not entered",
         {0, 0, 0},
         {200, 0, 0},
         2,
         50,
         [](Grid& g) { g.node(1)->links[0]->width = 1.9f; },
         1,
         {4, 5, 2, 3},
         3},
        {"equal f: the later entry first; the limit gives the best partial route",
         {0, 0, 0},
         {200, 200, 0},
         0,
         2,
         nullptr,
         0,
         {4, 5},
         5},
        {"unreachable goal: partial route to the best node",
         {0, 0, 0},
         {3000, 3000, 0},
         0,
         50,
         nullptr,
         0,
         {4, 5, 8, 9},
         9},
        {"a goal on a typed link end is dropped",
         {0, 0, 0},
         {160, 3, 0},
         0,
         50,
         [](Grid& g) { g.node(2)->node_type = g.node(3)->node_type = 1; },
         1,
         {2},
         2},
        {"no node near the start", {9000, 0, 0}, {0, 0, 0}, 0, 50, nullptr, 0, {}, 0},
    };
    for (const Case& c : cases) {
        Grid grid;
        if (c.prepare) c.prepare(grid);
        NodePath route;
        // Preset to a real node, so the case without a start proves that the search writes null.
        PathNode* last = grid.node(12);
        EXPECT_EQ(grid.g.find_path(c.from, c.to, route, c.width, c.limit, &last), c.result) << c.what;
        EXPECT_EQ(route_ids(route), c.route) << c.what;
        EXPECT_EQ(last ? last->id : 0, c.last) << c.what;
    }
}

TEST(PathQuery, CounterWrapForgetsOldTokens) {
    Grid grid;
    grid.g.search_counter = INT32_MAX;
    for (int i = 1; i <= grid.g.node_count(); ++i)
        grid.node(i)->search.token = 1; // would read as visited by the next search
    NodePath route;
    PathNode* last = nullptr;
    // The counter cannot go past INT32_MAX and restarts low, where old tokens could match it;
    // unless they are wiped, nodes would look visited and the goal stay out of reach.
    EXPECT_EQ(grid.g.find_path({0, 0, 0}, {200, 200, 0}, route, 0, 50, &last), 1);
    EXPECT_EQ(grid.g.search_counter, 2);
    EXPECT_EQ(last, grid.node(9));
    EXPECT_EQ(route.count(), 4);
    EXPECT_EQ(route.get(0), grid.node(1));
}

TEST(PathQuery, PlanDistanceTruncates) {
    EXPECT_EQ(plan_distance({0, 0, 0}, {0.9f, 0, 0}), 0);
    // sqrt(8) is about 2.83 and is cut to 2; the height of 50 plays no part.
    EXPECT_EQ(plan_distance({0, 0, 0}, {2, 2, 50}), 2);
    EXPECT_EQ(plan_distance({0, 0, 0}, {3, 4, 0}), 5);
    // A point that is not a number is as far as the farthest, not a converted NaN.
    const int32_t farthest = plan_distance({0, 0, 0}, {1e30f, 0, 0});
    EXPECT_EQ(plan_distance({0, 0, 0}, {std::nanf(""), 0, 0}), farthest);
    // Infinity minus infinity is NaN, so even two equal infinite points count as farthest.
    EXPECT_EQ(plan_distance({INFINITY, 0, 0}, {INFINITY, 0, 0}), farthest);
}

// Nodes so far out that the centre of their box overflows to infinity: every node compares
// below it, and the build must still split them instead of recursing on the same range.
TEST(PathQuery, TreeOfNodesWhoseCentreOverflowsStillSplits) {
    NodePathGraph g;
    g.init();
    // The largest float is about 3.4e38, so the sum of the outer two, 6.4e38, overflows before any
    // halving.
    for (float x : {3.0e38f, 3.2e38f, 3.4e38f}) {
        PathNode* n = g.get_node(g.create_node());
        n->position = {x, 0, 0};
        n->radius = 1;
        n->bounds = {{x, -1, -1}, {x, 1, 1}};
    }
    g.build_tree();
    int leaves = 0;
    for (int s = 1; s <= g.node_tree->records.highest_slot; ++s)
        leaves += static_cast<const PathTreeRecord*>(g.node_tree->records.get_record(s))->node != nullptr;
    EXPECT_EQ(leaves, 3);
}

TEST(PathQuery, NodePathItems) {
    NodePathGraph g;
    g.init();
    for (int i = 0; i < 4; ++i)
        g.create_node();
    NodePath r;
    r.set_ends(g.get_node(1), g.get_node(4));
    // Items are added from the goal backwards, each in front of the one before: 3, then 2, reads
    // as 2, 3, 4.
    r.add(g.get_node(3));
    r.add(g.get_node(2));
    EXPECT_EQ(route_ids(r), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(r.get(4), nullptr);
    r.remove(3);
    EXPECT_EQ(route_ids(r), (std::vector<int>{2, 3}));
    r.replace_last(g.get_node(1));
    EXPECT_EQ(route_ids(r), (std::vector<int>{2, 1}));
}
