// A city's road network as the saved game carries it: every item of the road file framed as a
// chunk of the save stream, the path graph's counts and link ids as raw 32-bit values, the
// intersection state from the last slot to the first, the piece records with their lists cut
// to their counts; the same bytes end the city's own record, and read back they make the same
// network again.
#include "../city/CityKit.h"
#include "../save/SectionKit.h"
#include "RoadKit.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "core/File.h"
#include "core/FileMem.h"
#include "interior/OccupierArray.h"
#include "platform/MessageBox.h"
#include "tables/GamePlayRes.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersect.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/RoadRes2.h"
#include "traffic/TrafficLightArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using section_kit::Bytes;

namespace {

// A straight tile at the origin and a crossing 20 units north whose south point lies on the
// straight's north end: the two share that path node, and the straight records the link.
class RoadNetworkSave : public ::testing::Test {
protected:
    City town;
    NodePathGraph* graph = nullptr;
    section_kit::Stream stream;

    void SetUp() override {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        city_kit::set_records({"TOWN"});
        town.init(16, 16, 0);
        town.city_res_id = 1;
        city_kit::place({&town});
        town.road_array->set_city_id(town.city_id);
        graph = road_kit::give_one_node_map(town);
        road_kit::set_models();
        traffic_light_array.clear();
        platform_message_box_reset_log();
        add_piece(road_kit::STRAIGHT, 0, 0);
        add_piece(road_kit::CROSSING, 0, 20);
        town.road_array->link_pieces();
        town.road_array->get(1)->add_car(3);
        town.road_array->get(1)->add_walker(5);
        RoadIntersect* crossing = town.intersections->get(1);
        ASSERT_NE(crossing, nullptr);
        crossing->current_phase = 1;
        crossing->changed_at = 4321;
        crossing->state = RoadIntersect::STATE_AMBER;
    }
    void TearDown() override {
        town.road_array->free();
        town.intersections->clear();
        road_occupier_array.free_all();
        traffic_light_array.clear();
        town.delete_map();
        town.deinit();
        city_kit::clear();
        road_res_2.deinit();
        game_play_res.free();
    }
    // The city's network emptied for a load, its graph still attached to the map.
    void empty_network() {
        town.road_array->free();
        town.intersections->clear();
        road_occupier_array.free_all();
        traffic_light_array.clear();
        graph->deinit();
        graph->init();
        town.road_array->path_graph = graph;
    }
    // Bytes in the save's own framing loaded through a memory copy, as the city record does.
    int load_network(const std::vector<uint8_t>& bytes, FileMem& mem) {
        mem.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, 1);
        return town.road_array->load(&mem, "SECTION");
    }
    void add_piece(int32_t model, float px, float py) {
        RoadArray& roads = *town.road_array;
        RoadPiece* p = roads.get(roads.add(town.city_id));
        p->set_position(px, py, 0);
        p->set_h_dir(0);
        p->set_model(model);
        p->alloc_point_links();
        p->create_traffic_lights();
        p->build_lanes();
        p->type = 48; // as the city view sets it when it gives the piece its actor
    }

    struct NodeRow {
        float x, y;
        int32_t spawn;
        int16_t owners[2];
    };
    struct LinkRow {
        int32_t from, to;
        float width;
        int8_t signal;
        uint8_t code;
        int32_t intersection;
        uint8_t slot;
    };

    // The road network from the layouts: the file's items, the graph's form, the intersection
    // state and the two piece records.
    static std::vector<uint8_t> golden() {
        Bytes g;
        char name[24] = "TOWN";
        g.chunk_of<int32_t>(1).chunk(name, sizeof name).chunk_of<int32_t>(16).chunk_of<int32_t>(2);

        // The graph: the straight's two ends; the crossing's west and east points, its south
        // point shared with the straight's north end (a crossing's points spawn nothing), and
        // its north point.
        const NodeRow nodes[] = {
            {0, -10, 1, {1, 0}}, {0, 10, 0, {1, 2}}, {-10, 20, 0, {2, 0}}, {10, 20, 0, {2, 0}}, {0, 30, 0, {2, 0}},
        };
        g.raw32(5);
        for (int32_t i = 0; i < 5; ++i) {
            const float position[3] = {nodes[i].x, nodes[i].y, 0};
            g.chunk_of<int32_t>(i + 1).chunk_of<uint8_t>(0).chunk(position, 12).chunk_of<float>(0).chunk_of<uint8_t>(0);
            g.raw32(nodes[i].spawn).chunk(nodes[i].owners, 4);
        }
        // The straight's lane; the crossing's two phased lanes (closed, on intersection 1 of two
        // phases; the first 6.5 wide) and its always-on lane.
        const LinkRow links[] = {
            {1, 2, 0, 1, 1, 0, 0},
            {3, 4, 6.5f, 0, 1, 1, 2},
            {2, 5, 0, 0, 2, 1, 2},
            {4, 3, 0, 1, 99, 0, 0},
        };
        g.raw32(4);
        for (int32_t i = 0; i < 4; ++i) {
            const LinkRow& l = links[i];
            g.raw32(i + 1).raw32(l.from).raw32(l.to);
            g.chunk_of<float>(20).chunk_of<float>(l.width).chunk_of<int8_t>(l.signal).chunk_of<uint8_t>(l.code);
            g.chunk_of<int32_t>(l.intersection).chunk_of<uint8_t>(l.slot).chunk_of<uint8_t>(0);
        }

        // One intersection, mid-phase.
        g.chunk_of<int32_t>(1);
        g.chunk_of<int32_t>(1).chunk_of<int32_t>(1).chunk_of<int32_t>(4321).chunk_of<uint8_t>(RoadIntersect::STATE_AMBER);

        // The pieces: type 48, position, h, r, v, scale, initialized, model, id, city, name.
        const auto head = [&](float py, int32_t model, int32_t id) {
            const float position[3] = {0, py, 0};
            g.chunk_of<int32_t>(48).chunk(position, 12);
            g.chunk_of<float>(0).chunk_of<float>(0).chunk_of<float>(0).chunk_of<float>(1);
            g.chunk_of<int32_t>(1).chunk_of<int32_t>(model).chunk_of<int32_t>(id).chunk_of<int32_t>(1);
            g.chunk(name, sizeof name);
        };
        // The straight: no intersection; its north point (1) linked to the crossing's third
        // point (2); nodes 1 and 2; car 3 and walker 5, each list cut to its count.
        head(0, road_kit::STRAIGHT, 1);
        const int32_t straight_links[2] = {0, 1}, straight_link[3] = {2, 2, 1}, straight_nodes[2] = {1, 2};
        g.chunk_of<int32_t>(0).chunk_of<int32_t>(2).chunk(straight_links, 8);
        g.chunk_of<int32_t>(1).chunk_of<int32_t>(1).chunk(straight_link, 12);
        g.chunk(straight_nodes, 8);
        g.chunk_of<int32_t>(1).chunk_of<int32_t>(1).chunk_of<int32_t>(3);
        g.chunk_of<int32_t>(1).chunk_of<int32_t>(1).chunk_of<int32_t>(5);
        // The crossing: intersection 1; four unlinked points, no links; its nodes; empty lists.
        head(20, road_kit::CROSSING, 2);
        const int32_t crossing_links[4] = {}, crossing_nodes[4] = {3, 4, 2, 5};
        g.chunk_of<int32_t>(1).chunk_of<int32_t>(4).chunk(crossing_links, 16);
        g.chunk_of<int32_t>(0).chunk_of<int32_t>(0);
        g.chunk(crossing_nodes, 16);
        g.chunk_of<int32_t>(0).chunk_of<int32_t>(0).chunk_of<int32_t>(0).chunk_of<int32_t>(0);
        return g.b;
    }
};

} // namespace

TEST_F(RoadNetworkSave, TheRoadNetworkInTheSaveHasItsGoldenBytes) {
    const std::vector<uint8_t> bytes = stream.write([&](File* f) { return town.road_array->write(f); });
    const std::vector<uint8_t> want = golden();
    ASSERT_EQ(bytes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(bytes[i], want[i]) << "first difference at byte " << i;
}

// The network is the last part of the city's record in section 14, as it is on its own.
TEST_F(RoadNetworkSave, TheCityRecordEndsWithTheRoadNetwork) {
    const std::vector<uint8_t> record = stream.write([&](File* f) { return town.write_save(f); });
    const std::vector<uint8_t> want = golden();
    ASSERT_GT(record.size(), want.size());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), record.end() - std::ptrdiff_t(want.size())));
}

// Read back from the save's framing into an empty network of the same city, the golden bytes
// make the same graph, intersection state and pieces, and are used up exactly.
TEST_F(RoadNetworkSave, TheGoldenBytesReadBackIntoTheSameNetwork) {
    const std::vector<uint8_t> want = golden();
    empty_network();
    FileMem mem;
    ASSERT_EQ(load_network(want, mem), 1);
    EXPECT_EQ(mem.file_pos(), int32_t(want.size()));
    EXPECT_EQ(graph->node_count(), 5);
    EXPECT_EQ(graph->link_count(), 4);
    const RoadIntersect* crossing = town.intersections->get(1);
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->current_phase, 1);
    EXPECT_EQ(crossing->changed_at, 4321u);
    EXPECT_EQ(crossing->state, RoadIntersect::STATE_AMBER);
    ASSERT_EQ(town.road_array->piece_count, 2);
    EXPECT_EQ(town.road_array->get(1)->car_ids.count, 1);
    EXPECT_EQ(town.road_array->get(2)->traffic_light_count, 4);
    EXPECT_EQ(stream.write([&](File* f) { return town.road_array->write(f); }), want);
}

// A crossing saved mid-phase lets its lanes through as they were: loading builds the
// intersections, which closes their lanes, and then gives each lane its saved signal back.
TEST_F(RoadNetworkSave, TheCrossingsLanesKeepTheirSignalsThroughALoad) {
    graph->get_link(2)->signal_state = 1;
    graph->get_link(3)->signal_state = -1;
    const std::vector<uint8_t> saved = stream.write([&](File* f) { return town.road_array->write(f); });
    empty_network();
    FileMem mem;
    ASSERT_EQ(load_network(saved, mem), 1);
    EXPECT_EQ(graph->get_link(2)->signal_state, 1);
    EXPECT_EQ(graph->get_link(3)->signal_state, -1);
    EXPECT_EQ(graph->get_link(4)->signal_state, 1); // the always-on lane
    EXPECT_EQ(stream.write([&](File* f) { return town.road_array->write(f); }), saved);
}
