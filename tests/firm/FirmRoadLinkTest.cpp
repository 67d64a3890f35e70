// A restaurant's link to the road: the pedestrian node nearest its entrance door among the
// first nine road pieces around it, nodes of class 3 and above passed over.
#include "support/TestPaths.h"
#include "../city/CityKit.h"
#include "../traffic/RoadKit.h"

#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemDoor.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/TrafficLightArray.h"

#include <gtest/gtest.h>

namespace firm_road_link_test {
class FirmRoadLink : public ::testing::Test {
protected:
    City town;
    NodePathGraph* graph = nullptr;
    Firm firm;
    ItemDoor door;

    void SetUp() override {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        city_kit::set_records({"TOWN"});
        town.init(16, 16, 0);
        town.city_res_id = 1;
        city_kit::place({&town});
        town.road_array->set_city_id(town.city_id);
        town.city_map = new CityMap;
        CityMapNode* node = town.city_map->get_node(town.city_map->add_nodes(1));
        node->box = BoundBox{{-5000, -5000, -5000}, {5000, 5000, 10000}};
        node->path_graph = graph = new NodePathGraph;
        graph->init();
        town.road_array->path_graph = graph;
        road_kit::set_models();
        enter_test_firm(firm);
        firm.city_recno = town.city_id;
        firm.model_matrix = identity_matrix();
        // A door of four cells along x at the top-left: its centre is (32, 8).
        door.recno = 1;
        door.x1 = 0, door.x2 = 3, door.y1 = door.y2 = 0;
        item_array.items = {&door};
        firm.entrance_door_recno = 1;
    }
    void TearDown() override {
        item_array.items.clear();
        forget_test_firms();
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
    // A crossing: walker points 10 units either side of its centre along y.
    RoadPiece* crossing(float px, float py) {
        RoadArray& roads = *town.road_array;
        RoadPiece* p = roads.get(roads.add(town.city_id));
        p->set_position(px, py, 0);
        p->set_h_dir(0);
        p->set_model(road_kit::CROSSING);
        p->alloc_point_links();
        p->create_traffic_lights();
        p->build_lanes();
        return p;
    }
};
} // namespace firm_road_link_test
using namespace firm_road_link_test;

TEST_F(FirmRoadLink, TheNearestPedestrianNodeOfTheFirstNinePieces) {
    crossing(600, 0);
    RoadPiece* near = crossing(100, 0);
    crossing(3000, 0); // outside the search box
    firm.link_to_road();
    const int32_t south = near->point_nodes[3], north = near->point_nodes[2]; // (100, 10), (100, -10)
    EXPECT_EQ(firm.road_node_a, uint32_t(south));
    EXPECT_EQ(firm.road_node_b, uint32_t(south));
    ASSERT_NE(town.road_array->find_entrance(firm.recno), nullptr);
    EXPECT_EQ(town.road_array->find_entrance(firm.recno)->node_a, south);

    // A node of class 3 is no entrance: the next nearest, and the entry is replaced.
    graph->get_node(south)->node_type = 3;
    firm.link_to_road();
    EXPECT_EQ(firm.road_node_a, uint32_t(north));
    EXPECT_EQ(town.road_array->find_entrance(firm.recno)->node_b, north);
}

TEST_F(FirmRoadLink, OnlyNinePiecesAreLookedAt) {
    for (int32_t i = 0; i < 9; ++i)
        crossing(400.0f + 50.0f * float(i), 500);
    crossing(40, 0); // the nearest, but the tenth piece
    firm.link_to_road();
    const PathNode* node = graph->get_node(int32_t(firm.road_node_a));
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->position.x, 400);
}

TEST_F(FirmRoadLink, NoDoorOrNoRoadLeavesTheFirmUnlinked) {
    crossing(100, 0);
    firm.entrance_door_recno = 0;
    firm.link_to_road();
    EXPECT_EQ(firm.road_node_a, 0u);
    EXPECT_EQ(town.road_array->find_entrance(firm.recno), nullptr);
    firm.entrance_door_recno = 1;
    firm.city_recno = 0;
    firm.link_to_road();
    EXPECT_EQ(firm.road_node_a, 0u);
}
