// The road file (the map's road cache with framing off, a saved city's road block with framing
// on) read from memory into a city of one map node. A file that is taken must leave pieces
// whose lane points name nodes of the graph and whose links name pieces of the array; one that
// is refused must leave the array empty.
#include "FuzzSupport.h"
#include "city/City.h"
#include "core/FileMem.h"
#include "interior/OccupierArray.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/RoadModel.h"
#include "traffic/TrafficLightArray.h"

#include "../tests/traffic/RoadKit.h"

#include <cstdlib>

namespace {
City* town = nullptr;
NodePathGraph* graph = nullptr;

void set_up() {
    fuzz_enter_game_folder();
    town = road_kit::make_town(graph);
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
