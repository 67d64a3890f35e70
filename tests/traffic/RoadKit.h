#pragma once
// Lane models for the road tests and the road file's fuzz harness, in place of the sample's:
// a straight tile of one set, a crossing of two phases with four lights and an always-on lane,
// a tile of two always-on sets, a tile whose two points lie 0.005 apart, and two spans
// 1024 and 1024.01 long.
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "city/CityRes.h"
#include "core/Mem.h"
#include "tables/GamePlayRes.h"
#include "traffic/NodePathGraph.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadRes2.h"
#include "traffic/TrafficLight.h"

#include <cstring>

namespace road_kit {

enum Model { STRAIGHT = 1, CROSSING = 2, TWO_FREE = 3, DOUBLE_POINT = 4, SPAN = 5, LONG_SPAN = 6 };

inline void set_models() {
    road_res_2.deinit();
    road_res_2.models.resize(6);
    road_res_2.model_count = 6;
    RoadModel& straight = road_res_2.models[0];
    straight.add_point(0, -10, 0, ROAD_POINT_CAR);
    straight.add_point(0, 10, 0, ROAD_POINT_CAR);
    road_res_2.models[0].add_lane(straight.add_lane_set(), 1, 2, 0);
    road_res_2.models[0].lane_sets[0].number = 1;
    // A crossing: two phases with two lights each, and an always-on lane.
    RoadModel& x = road_res_2.models[1];
    x.add_point(-10, 0, 0, ROAD_POINT_CAR);
    x.add_point(10, 0, 0, ROAD_POINT_CAR);
    x.add_point(0, -10, 0, ROAD_POINT_WALKER);
    x.add_point(0, 10, 0, ROAD_POINT_WALKER);
    const int32_t a = x.add_lane_set(), b = x.add_lane_set(), free_set = x.add_lane_set();
    x.lane_sets[size_t(a - 1)].number = 1;
    x.lane_sets[size_t(b - 1)].number = 2;
    x.lane_sets[size_t(free_set - 1)].number = 99;
    x.add_lane(a, 1, 2, 6.5f);
    x.add_lane(b, 3, 4, 0);
    x.add_lane(free_set, 2, 1, 0);
    x.add_light(a, -12, 0, 5, 0.5f, TrafficLight::KIND_CAR);
    x.add_light(a, 12, 0, 5, 0.5f, TrafficLight::KIND_CAR);
    x.add_light(b, 0, -12, 5, 0, TrafficLight::KIND_PEDESTRIAN);
    x.add_light(b, 0, 12, 5, 0, TrafficLight::KIND_PEDESTRIAN);
    RoadModel& two = road_res_2.models[2];
    two.add_point(0, 0, 0, ROAD_POINT_CAR);
    two.add_point(5, 0, 0, ROAD_POINT_CAR);
    two.add_lane(two.add_lane_set(), 1, 2, 0);
    two.add_lane(two.add_lane_set(), 2, 1, 0);
    two.lane_sets[0].number = two.lane_sets[1].number = 99;
    RoadModel& twice = road_res_2.models[3];
    twice.add_point(0, 10, 0, ROAD_POINT_CAR);
    twice.add_point(0, 10.005f, 0, ROAD_POINT_CAR);
    road_res_2.models[4].add_point(0, 0, 0, ROAD_POINT_CAR);
    road_res_2.models[4].add_point(1024, 0, 0, ROAD_POINT_CAR);
    road_res_2.models[5].add_point(0, 0, 0, ROAD_POINT_CAR);
    road_res_2.models[5].add_point(1024.01f, 0, 0, ROAD_POINT_CAR);
    road_res_2.loaded = 1;
}

// With the game folder current: the sample tuning, these models, and a city "TOWN" (record 1
// of a table of one) placed in `city_array` with a map of one node around the origin; the
// node's path graph comes back through `graph`. The city lives for the process.
inline City* make_town(NodePathGraph*& graph) {
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    set_models();
    // The table owns its records through the memory manager, as a loaded table does.
    city_res.rec_array = static_cast<CityInfo*>(mem_alloc_zero(sizeof(CityInfo)));
    city_res.rec_array->recno = 1;
    std::strcpy(city_res.rec_array->name, "TOWN");
    city_res.rec_count = 1;
    city_res.loaded = 1;
    City* city = new City;
    city->init(16, 16, 1);
    city_array.cities.add(&city);
    city->city_id = int16_t(city_array.cities.current);
    city->road_array->set_city_id(city->city_id);
    city->city_map = new CityMap;
    CityMapNode* node = city->city_map->get_node(city->city_map->add_nodes(1));
    node->box = BoundBox{{-5000, -5000, -5000}, {5000, 5000, 10000}};
    node->path_graph = graph = new NodePathGraph;
    graph->init();
    return city;
}

// A map of one node around the origin for a city that stands in `city_array`: the node's path
// graph is the city's road graph, which comes back.
inline NodePathGraph* give_one_node_map(City& city) {
    city.city_map = new CityMap;
    CityMapNode* node = city.city_map->get_node(city.city_map->add_nodes(1));
    node->box = BoundBox{{-5000, -5000, -5000}, {5000, 5000, 10000}};
    auto* graph = new NodePathGraph;
    node->path_graph = graph;
    graph->init();
    city.road_array->path_graph = graph;
    return graph;
}

} // namespace road_kit
