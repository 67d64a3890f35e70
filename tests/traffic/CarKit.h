#pragma once
// A town of one map node whose path graph the car tests lay out node by node, with road pieces
// (no lane model) that keep the car lists, fixed car tuning, and a set clock.
#include "../city/CityKit.h"
#include "support/TestPaths.h"

#include "city/City.h"
#include "city/CityMap.h"
#include "core/Misc.h"
#include "interior/OccupierArray.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/CarRes.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/RoadRes2.h"
#include "traffic/TrafficLightArray.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <string>

class CarTown : public ::testing::Test {
protected:
    City town;
    NodePathGraph* graph = nullptr;

    void SetUp() override {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        city_kit::set_records({"TOWN"});
        town.init(16, 16, 0);
        town.city_res_id = 1;
        city_kit::place({&town});
        town.road_array->set_city_id(town.city_id);
        town.city_map = new CityMap;
        CityMapNode* node = town.city_map->get_node(town.city_map->add_nodes(1));
        node->box = BoundBox{{-50000, -50000, -5000}, {50000, 50000, 10000}};
        node->path_graph = graph = new NodePathGraph;
        graph->init();
        town.road_array->path_graph = graph;
        CarArray& t = car_array;
        t.max_lenth = 40; // rear -20, front +20
        t.min_c_dist = 10;
        t.max_width = 20;
        t.start_spd = 50;
        t.max_spd = 100;
        t.max_accel = 50;
        t.max_decel = -100;
        t.max_cent_a = 100;
        t.max_c_wait = 1000;
        t.max_c_wai_s = 1;
        t.min_r_wait = 5000;
        t.del_interval = 1000;
        t.add_interval = 500;
        misc.set_random_seed(12345);
        sys.game_speed = 1;
        sys.game_step_ms = 100;
        sys.game_time_ms = 1000;
        sys.frame_time_ms = 1000;
    }
    void TearDown() override {
        car_array.clear();
        town.road_array->free();
        town.intersections->clear();
        road_occupier_array.free_all();
        traffic_light_array.clear();
        town.delete_map();
        town.deinit();
        city_kit::clear();
        road_res_2.deinit();
        game_play_res.free();
        sys.game_speed = 0;
        sys.game_step_ms = 0;
        sys.game_time_ms = 0;
        sys.frame_time_ms = 0;
    }

    RoadPiece* piece(float px = 0, float py = 0) {
        RoadArray& roads = *town.road_array;
        RoadPiece* p = roads.get(roads.add(town.city_id));
        p->set_position(px, py, 0);
        return p;
    }
    // A piece of a lane model, its lanes built into the graph.
    RoadPiece* road_piece(int32_t model, float px, float py) {
        RoadArray& roads = *town.road_array;
        RoadPiece* p = roads.get(roads.add(town.city_id));
        p->set_position(px, py, 0);
        p->set_model(model);
        p->alloc_point_links();
        p->create_traffic_lights();
        p->build_lanes();
        return p;
    }
    // A car lane point owned by up to two pieces.
    int32_t node(float px, float py, int16_t owner = 1, int16_t second = 0) {
        const int32_t id = graph->create_node();
        PathNode* n = graph->get_node(id);
        n->position = {px, py, 0};
        n->owners[0] = owner;
        n->owners[1] = second;
        n->spawn_type = 1;
        return id;
    }
    PathLink* link(int32_t a, int32_t b, int8_t state = 1) {
        PathLink* l = graph->get_link(graph->create_link(graph->get_node(a), graph->get_node(b)));
        l->signal_state = state;
        return l;
    }
    // Nodes 1..n along x, spaced `gap`, each linked to the next; all on piece 1.
    void chain(int32_t n, float gap, float y = 0) {
        const int32_t first = graph->node_count() + 1;
        for (int32_t i = 0; i < n; ++i)
            node(float(i) * gap, y);
        for (int32_t i = 0; i + 1 < n; ++i)
            link(first + i, first + i + 1);
    }
    // A new car of kind 1 placed at the node, its box the default length.
    Car* car_at(int32_t node_id, RoadPiece* on = nullptr) {
        RoadPiece* p = on ? on : town.road_array->get(1);
        const int32_t slot = car_array.add(p->x, p->y, p->z, 1, p);
        car_array.place_car(slot, p, graph->get_node(node_id));
        return car_array.get(slot);
    }
    bool lists(const RoadPiece* p, int32_t id) const {
        for (int32_t i = 0; i < p->car_ids.count; ++i)
            if (p->car_ids.ids[i] == id) return true;
        return false;
    }
};
