// A saved car's record read from memory into a town whose one map node holds a small graph
// (a chain of three nodes on one road piece). A record that is taken must name nodes and links
// of that graph, the town and its piece; a refused one leaves the car untouched. The car taken
// then drives a few steps and is written again.
#include "FuzzSupport.h"
#include "city/City.h"
#include "core/File.h"
#include "shell/Sys.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/NodePathGraph.h"
#include "traffic/PathSpline.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"

#include "../tests/traffic/RoadKit.h"

#include <cstdlib>

namespace {
City* town = nullptr;
NodePathGraph* graph = nullptr;

void set_up() {
    fuzz_enter_game_folder();
    town = road_kit::make_town(graph);
    town->road_array->path_graph = graph;
    RoadPiece* p = town->road_array->get(town->road_array->add(town->city_id));
    p->set_position(0, 0, 0);
    for (int32_t i = 0; i < 3; ++i) {
        PathNode* n = graph->get_node(graph->create_node());
        n->position = {float(i) * 100, 0, 0};
        n->owners[0] = int16_t(p->piece_id);
        n->spawn_type = 1;
    }
    graph->create_link(graph->get_node(1), graph->get_node(2));
    graph->create_link(graph->get_node(2), graph->get_node(3));
    car_array.load_tuning();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (set_up(), true);
    (void)ready;
    fuzz_write("CAR.REC", data, size);
    File f;
    if (!f.file_open("CAR.REC", 0, 0)) return 0;
    Car car;
    const int ok = car.read(&f);
    f.file_close();
    if (!ok) {
        if (car.spline || car.node_ids[1] || car.road) std::abort();
        return 0;
    }
    for (int32_t i = 0; i < 4; ++i)
        if (car.node_ids[i] && !graph->get_node(car.node_ids[i])) std::abort();
    for (int32_t i = 0; i < 3; ++i)
        if (car.link_ids[i] && !graph->get_link(car.link_ids[i])) std::abort();
    // Drive it as the array would, without the link counts it never took in this town.
    car.on_link = 0;
    car.road = nullptr;
    car.recno = 0;
    sys.game_speed = 1;
    sys.game_step_ms = 50;
    for (int k = 0; k < 3; ++k) {
        sys.game_time_ms += 50;
        car.process();
    }
    car.check_spawn_clear();
    File out;
    if (out.file_create("CAR.OUT", 0, 0)) {
        car.write(&out);
        out.file_close();
    }
    car.shift_path();
    car.initialised = 0;
    for (int32_t i = 1; i <= graph->link_count(); ++i)
        graph->get_link(i)->occupancy = 0;
    return 0;
}
