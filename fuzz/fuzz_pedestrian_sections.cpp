// The visitors' (selector even) and walkers' (selector odd) saved sections read from bytes
// into a town of five path nodes on two road pieces. A section taken must hold only parties
// whose members share their leader's record, routes and member lists that name nodes and
// walkers that exist; it is then written again and emptied.
#include "FuzzSupport.h"
#include "city/City.h"
#include "core/File.h"
#include "save/SaveFileIo.h"
#include "traffic/NodePath.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"

#include "../tests/traffic/RoadKit.h"

#include <cstdlib>

namespace {
City* town = nullptr;
NodePathGraph* graph = nullptr;

void set_up() {
    fuzz_enter_game_folder();
    town = road_kit::make_town(graph);
    town->road_array->path_graph = graph;
    town->road_array->add(town->city_id);
    town->road_array->add(town->city_id);
    const float at[5][2] = {{0, 0}, {-100, 0}, {100, 0}, {0, 100}, {0, -100}};
    for (int i = 0; i < 5; ++i) {
        PathNode* n = graph->get_node(graph->create_node());
        n->position = {at[i][0], at[i][1], 0};
        n->owners[0] = int16_t(i < 3 ? 1 : 2);
        n->spawn_type = 2;
    }
    for (int i = 2; i <= 5; ++i) {
        graph->create_link(graph->get_node(1), graph->get_node(i));
        graph->create_link(graph->get_node(i), graph->get_node(1));
    }
    walker_array.load_tuning();
}

void check_visitors() {
    for (int32_t i = 1; i <= visitor_array.size(); ++i) {
        const Visitor* v = visitor_array.get(i);
        if (!v) continue;
        if (v->id != uint32_t(i)) std::abort();
        if (v->group && (v->group->count < 1 || v->group->count > VisitorGroup::MAX_ENTRIES)) std::abort();
        if (v->is_member && v->group) {
            const Visitor* leader = v->get_group_leader();
            if (!leader || leader->group != v->group) std::abort();
        }
    }
}

void check_walkers() {
    for (int32_t i = 1; i <= walker_array.size(); ++i) {
        const Walker* w = walker_array.get(i);
        if (!w) continue;
        if (w->id != i || w->city_map != town->city_map) std::abort();
        if (w->route)
            for (int32_t k = 0; k <= w->route->count(); ++k)
                if (!w->route->get(k)) std::abort();
        for (int32_t k = 1; k <= w->members.count; ++k)
            if (!w->get_member(k)) std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (set_up(), true);
    (void)ready;
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("SECTION.SAV", in.data, in.size);
    const bool walkers = in.selector & 1;
    {
        File f;
        // The selector's top bit opens the file as a whole load does.
        const bool opened = in.selector & 0x80 ? save_io::open_whole(f, "SECTION.SAV", "SECTION.SAV")
                                               : save_io::open(f, "SECTION.SAV", false, "SECTION.SAV");
        if (!opened) return 0;
        const int32_t ok = walkers ? walker_array.read_save(&f) : visitor_array.read_save(&f);
        if (!ok && (walker_array.size() || visitor_array.size())) std::abort();
        if (ok) {
            walkers ? check_walkers() : check_visitors();
            File out;
            if (save_io::open(out, "SECTION.OUT", true, "SECTION.OUT")) {
                walkers ? walker_array.write_save(&out) : visitor_array.write_save(&out);
                save_io::finish(out);
            }
        }
    }
    // The links never counted these walkers.
    for (Walker* w : walker_array.entries)
        if (w) w->on_link = 0;
    walker_array.free_all();
    visitor_array.free_all();
    return 0;
}
