// The road file (the map's road cache with framing off, a saved city's road block with framing
// on) read from memory into a city of one map node. A file that is taken must leave pieces
// whose lane points name nodes of the graph and whose links name pieces of the array; one that
// is refused must leave the array empty.
#include "FuzzSupport.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "city/CityRes.h"
#include "core/FileMem.h"
#include "core/Mem.h"
#include "interior/OccupierArray.h"
#include "tables/GamePlayRes.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/RoadModel.h"
#include "traffic/TrafficLightArray.h"

#include "../tests/traffic/RoadKit.h"

#include <cstdlib>
#include <cstring>

namespace {
City* town = nullptr;
NodePathGraph* graph = nullptr;

void set_up() {
    fuzz_enter_game_folder();
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    road_kit::set_models();
    // The table owns its records through the memory manager, as a loaded table does.
    city_res.rec_array = static_cast<CityInfo*>(mem_alloc_zero(sizeof(CityInfo)));
    city_res.rec_array->recno = 1;
    std::strcpy(city_res.rec_array->name, "TOWN");
    city_res.rec_count = 1;
    city_res.loaded = 1;
    town = new City;
    town->init(16, 16, 1);
    city_array.cities.add(&town);
    town->city_id = int16_t(city_array.cities.current);
    town->city_map = new CityMap;
    CityMapNode* node = town->city_map->get_node(town->city_map->add_nodes(1));
    node->box = BoundBox{{-5000, -5000, -5000}, {5000, 5000, 10000}};
    node->path_graph = graph = new NodePathGraph;
    graph->init();
}

void check(RoadArray& roads) {
    const int32_t nodes = roads.path_graph->node_count();
    for (int32_t i = 1; i <= roads.piece_count; ++i) {
        RoadPiece* p = roads.get(i);
        const int32_t points = p->road_model ? p->road_model->point_count() : 0;
        for (int32_t k = 0; k < points; ++k)
            if (p->point_nodes[k] < 0 || p->point_nodes[k] > nodes) std::abort();
        for (int32_t k = 0; k < p->point_link_count; ++k)
            p->get_neighbour_at_point(k);
    }
    roads.link_pieces();
    town->intersections->process();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (set_up(), true);
    (void)ready;
    const FuzzInput in = fuzz_split(data, size);
    FileMem m;
    m.file_open_mem(in.data, int32_t(in.size), 0, in.selector & 1);
    graph->clear();
    RoadArray roads;
    roads.path_graph = graph;
    int ok = 0;
    // A piece file's fatal ends (two points of one neighbour on one point) count as refusals.
    fuzz_guard([&] {
        ok = roads.load(&m, "ROADS.CTR");
        if (!ok && roads.piece_count) std::abort();
        if (ok) check(roads);
    });
    roads.free();
    town->intersections->clear();
    traffic_light_array.clear();
    road_occupier_array.free_all();
    return 0;
}
