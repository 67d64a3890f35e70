// Road intersections: building from the graph's links, the signal cycle over game time, the
// traffic lights it drives, and the state block.
#include "core/File.h"
#include "core/FileTestDir.h"
#include "traffic/NodePathGraph.h"
#include "traffic/RoadIntersect.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A graph whose links 1..n run between fresh nodes, each given lane group, intersection id
// and phase count; links of group 1 chain from one to the next.
class Crossing : public ::testing::Test {
protected:
    NodePathGraph graph;
    RoadIntersectArray array;

    void SetUp() override { graph.init(); }
    void TearDown() override {
        array.clear();
        traffic_light_array.clear();
    }
    PathLink* link(uint8_t code, int32_t intersection, uint8_t phases, PathLink* after = nullptr) {
        PathNode* a = after ? after->to : graph.get_node(graph.create_node());
        PathNode* b = graph.get_node(graph.create_node());
        PathLink* l = graph.get_link(graph.create_link(a, b));
        l->code = code;
        l->signal_state = 1;
        l->intersection_id = intersection;
        l->intersection_slot = phases;
        return l;
    }
    // Two phases (groups 1 and 2, one light each) and an always-on lane, all of crossing 5.
    RoadIntersect* two_phases(PathLink** a, PathLink** a2, PathLink** b, PathLink** free_lane) {
        *a = link(1, 5, 2);
        *a2 = link(1, 5, 2, *a); // follows a
        *b = link(2, 5, 2);
        *free_lane = link(99, 5, 2);
        array.build(&graph);
        RoadIntersect* r = array.get(1);
        for (int32_t i = 0; i < 2; ++i) {
            r->set_phase_group(i, i + 1);
            r->set_phase_light_count(i, 1);
            r->set_phase_light(i, 0, traffic_light_array.add(0, 1, 1, TrafficLight::KIND_CAR));
        }
        return r;
    }
    static uint8_t light(const RoadIntersect* r, int phase) {
        return traffic_light_array.get(r->phases[phase].light_ids[0])->state;
    }
};

} // namespace

TEST_F(Crossing, BuiltFromConsecutiveLinksWithOneId) {
    link(1, 3, 2);
    link(2, 3, 2);
    link(99, 3, 2);
    link(1, 0, 0); // no intersection
    link(1, 8, 1);
    link(1, 3, 2); // the id again after another: a crossing of its own
    array.build(&graph);
    ASSERT_EQ(array.size(), 3);
    EXPECT_EQ((std::vector<int>{array.get(1)->key, array.get(1)->link_count, array.get(1)->phase_count}),
              (std::vector<int>{3, 3, 2}));
    EXPECT_EQ((std::vector<int>{array.get(2)->key, array.get(2)->link_count, array.get(2)->phase_count}),
              (std::vector<int>{8, 1, 1}));
    EXPECT_EQ(array.get(3)->own_id, 3);
    // Controlled lanes start closed; always-on and free lanes stay open.
    EXPECT_EQ((std::vector<int>{graph.get_link(1)->signal_state, graph.get_link(3)->signal_state,
                                graph.get_link(4)->signal_state}),
              (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(array.find(8), 2);
    EXPECT_EQ(array.find(9), 0);
    array.del(2);
    EXPECT_EQ(array.get(2), nullptr);
    EXPECT_EQ(array.add(), 4); // the freed slot waits its delay
}

TEST_F(Crossing, TheCycleRunsOnGameTime) {
    PathLink *a, *a2, *b, *free_lane;
    RoadIntersect* r = two_phases(&a, &a2, &b, &free_lane);
    // Open phase 0 by hand: group 1 green at time 0.
    a->signal_state = a2->signal_state = 1;
    struct Step {
        uint32_t now;
        uint8_t occupancy_a; // cars on the first lane of group 1
        int state, phase;
        int8_t a, a2, b, free_lane;
        uint8_t light_1, light_2;
    };
    const Step steps[] = {
        {6999, 0, 0, 0, 1, 1, 0, 1, 0, 0},    // still green
        {7000, 1, 1, 1, 1, 1, 0, 1, 0, 0},    // amber starts: group 1 closing...
        {7001, 1, 1, 1, -1, -1, 0, 1, 1, 0},  // (the amber tick's changes are checked here)
        {10000, 1, 2, 1, -1, -1, 0, 1, 1, 0}, // clearing: a car holds a, a2 carried
        {10500, 0, 0, 1, 0, 0, 1, 1, 0, 2},   // empty: group 2 green
        {17499, 0, 0, 1, 0, 0, 1, 1, 0, 2},   // green for 7000
        {17500, 0, 1, 0, 0, 0, -1, 1, 0, 1},  // back to phase 0, group 2 amber
        {20500, 0, 0, 0, 1, 1, 0, 1, 2, 0},   // clear at once: group 1 green
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        a->occupancy = s.occupancy_a;
        r->process(s.now);
        if (s.now == 7000) {
            // The tick that enters amber closes the other groups' lanes at once.
            EXPECT_EQ(r->state, 1);
            EXPECT_EQ(r->current_phase, 1);
            EXPECT_EQ(a->signal_state, -1);
            EXPECT_EQ(light(r, 0), TrafficLight::AMBER);
            continue;
        }
        EXPECT_EQ(r->state, s.state);
        EXPECT_EQ(r->current_phase, s.phase);
        EXPECT_EQ(
            (std::vector<int>{a->signal_state, a2->signal_state, b->signal_state, free_lane->signal_state}),
            (std::vector<int>{s.a, s.a2, s.b, s.free_lane}));
        EXPECT_EQ((std::vector<int>{light(r, 0), light(r, 1)}), (std::vector<int>{s.light_1, s.light_2}));
    }
}

TEST_F(Crossing, OnePhaseStaysOpenAndTimesWrap) {
    PathLink* only = link(1, 2, 1);
    array.build(&graph);
    RoadIntersect* r = array.get(1);
    r->set_phase_group(0, 1);
    r->changed_at = 0xFFFFF000u; // the clock wrapped since: differences are unsigned
    r->process(7000 - 0x1000);
    EXPECT_EQ(r->state, 1);
    EXPECT_EQ(only->signal_state, 0); // nothing else closes; it opens when clearing
    r->process(7000 - 0x1000 + 3000);
    EXPECT_EQ(r->state, 0);
    EXPECT_EQ(only->signal_state, 1);
}

TEST_F(Crossing, GroupsOutsideTheDisplayTableSwitchLanesButShowNothing) {
    PathLink* seven = link(7, 4, 2);
    PathLink* one = link(1, 4, 2);
    array.build(&graph);
    RoadIntersect* r = array.get(1);
    r->set_phase_group(0, 7);
    r->set_phase_group(1, 1);
    r->set_phase_light_count(0, 1);
    const int32_t id = traffic_light_array.add(0, 1, 1, TrafficLight::KIND_CAR);
    r->set_phase_light(0, 0, id);
    r->process(7000);
    EXPECT_EQ(seven->signal_state, -1);
    r->process(10000);
    EXPECT_EQ(seven->signal_state, 0);
    EXPECT_EQ(one->signal_state, 1);
    EXPECT_EQ(traffic_light_array.get(id)->state, TrafficLight::STOP); // group 7 is never shown
}

TEST_F(Crossing, StateBlockRoundTrip) {
    PathLink *a, *a2, *b, *free_lane;
    two_phases(&a, &a2, &b, &free_lane);
    link(1, 6, 3);
    array.build(&graph);
    array.get(1)->current_phase = 1, array.get(1)->changed_at = 1234, array.get(1)->state = 2;
    array.get(2)->current_phase = 2, array.get(2)->changed_at = 99, array.get(2)->state = 1;
    FileTestDir dir;
    for (int framing : {0, 1}) {
        SCOPED_TRACE(framing);
        File out;
        out.file_create(dir.path("STATE").c_str(), 0, framing);
        ASSERT_EQ(array.write_state(&out), 1);
        out.file_close();
        array.build(&graph);
        File in;
        in.file_open(dir.path("STATE").c_str(), 0, framing);
        ASSERT_EQ(array.read_state(&in), 1);
        in.file_close();
        EXPECT_EQ((std::vector<uint32_t>{uint32_t(array.get(1)->current_phase), array.get(1)->changed_at,
                                         array.get(1)->state, uint32_t(array.get(2)->current_phase),
                                         array.get(2)->changed_at, array.get(2)->state}),
                  (std::vector<uint32_t>{1, 1234, 2, 2, 99, 1}));
    }
    // A block naming an intersection the links did not make is refused.
    graph.get_link(graph.link_count())->intersection_id = 0;
    array.build(&graph);
    File in;
    in.file_open(dir.path("STATE").c_str(), 0, 1);
    EXPECT_EQ(array.read_state(&in), 0);
    in.file_close();
}
