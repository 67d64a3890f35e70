// Speed of the saved sections of a world: the street's people (2,000 visitors, 600 walkers on
// routes of 20 nodes, 300 cars) saved and loaded together under 40 ms; the world's furnishings
// (5,000 items on 40 floors, 1,000 decor, 500 street lights, 100 traffic lights, 300 occupiers)
// saved and loaded under 150 ms; the restaurants' people (2,000 units of all roles with paths
// and inventories), 400 rooms and 600 placed item sets saved and loaded under 100 ms. Each
// fills the game's arrays and keeps them filled between its runs.
#include "BenchFiles.h"
#include "BenchRatio.h"

#include "core/DynArrayB.h"
#include "core/File.h"
#include "save/SaveArray.h"
#include "save/SaveFileIo.h"
#include "shell/ProgramEntry.h"
#include "city/City.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "interior/EmptySpace.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "interior/RoomArraySave.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitArraySave.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightArray.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/NodePath.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"

#include "../tests/traffic/RoadKit.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr int STREET_SIDE = 6, VISITORS = 2000, WALKERS = 600, ROUTE_NODES = 20, CARS = 300;

// A town of 6 x 6 road nodes linked both ways along rows and columns, with its people.
struct Street {
    City* city = nullptr;
    NodePathGraph* graph = nullptr;
    std::string path;

    Street() {
        std::filesystem::current_path(MV_GAME_DIR);
        path = bench_folder() + "/PEOPLE.SEC";
        city = road_kit::make_town(graph);
        city->road_array->path_graph = graph;
        car_array.load_tuning();
        RoadArray& roads = *city->road_array;
        for (int i = 0; i < STREET_SIDE; ++i)
            roads.add(city->city_id);
        for (int j = 0; j < STREET_SIDE; ++j)
            for (int i = 0; i < STREET_SIDE; ++i) {
                PathNode* n = graph->get_node(graph->create_node());
                n->position = {float(i) * 256 - 700, float(j) * 256 - 700, 0};
                n->owners[0] = int16_t(1 + j);
                n->spawn_type = 1;
            }
        auto at = [this](int i, int j) { return graph->get_node(1 + j * STREET_SIDE + i); };
        for (int j = 0; j < STREET_SIDE; ++j)
            for (int i = 0; i + 1 < STREET_SIDE; ++i) {
                graph->create_link(at(i, j), at(i + 1, j));
                graph->create_link(at(i + 1, j), at(i, j));
            }
        for (int k = 0; k < VISITORS; ++k) {
            auto* v = new Visitor;
            visitor_array.entries.push_back(v);
            v->id = uint32_t(visitor_array.size());
            v->city_id = city->city_id;
        }
        for (int k = 0; k < WALKERS; ++k) {
            auto* w = new Walker;
            walker_array.entries.push_back(w);
            w->id = walker_array.size();
            w->city_id = city->city_id;
            w->visitor_id = k + 1;
            w->set_position(0, 0, 0);
            auto* route = new NodePath;
            route->start = graph->get_node(1);
            for (int n = 0; n < ROUTE_NODES; ++n)
                route->add(graph->get_node(1 + (k + n) % (STREET_SIDE * STREET_SIDE)));
            w->route = route;
            w->route_slot = 1;
        }
        for (int k = 0; k < CARS; ++k) {
            PathNode* n = graph->get_node(1 + k % (STREET_SIDE * STREET_SIDE));
            RoadPiece* p = roads.get(n->owners[0]);
            car_array.place_car(car_array.add(n->position.x, n->position.y, 0, 1, p), p, n);
        }
    }
};

Street& street() {
    static Street s;
    return s;
}
} // namespace

static void SaveLoadStreetPeople(benchmark::State& state) {
    const std::string path = street().path;
    for (auto _ : state) {
        File out;
        bool ok = save_io::open(out, path, true, "PEOPLE.SEC") && visitor_array.write_save(&out) &&
                  walker_array.write_save(&out) && car_array.write_save(&out) && save_io::finish(out);
        // The road array keeps the link counts: reading the cars back must not count them twice.
        for (int32_t i = car_array.size(); i >= 1; --i)
            if (Car* c = car_array.get(i)) c->initialised = 0;
        File in;
        ok = ok && save_io::open(in, path, false, "PEOPLE.SEC") && visitor_array.read_save(&in) &&
             walker_array.read_save(&in) && car_array.read_save(&in);
        if (!ok || walker_array.size() != WALKERS || car_array.size() != CARS)
            state.SkipWithError("the street's people did not come back");
    }
}
BENCHMARK(SaveLoadStreetPeople)->Unit(benchmark::kMillisecond);

namespace {
constexpr int ITEMS = 5000, FLOORS = 40, DECOR = 1000, LAMPS = 500, TRAFFIC_LIGHTS = 100, OCCUPIERS = 300;

// A town (the street's) furnished with items on floors, decor, lamps, traffic lights and sites.
struct Furnished {
    std::string path;
    Furnished() {
        City* city = street().city;
        path = bench_folder() + "/WORLD.SEC";
        item_res.items.clear();
        item_res.items.resize(1);
        item_res.items[0].width = item_res.items[0].height = 1;
        item_res.item_count = 1;
        for (int f = 0; f < FLOORS; ++f) {
            auto* floor = new Floor;
            floor->init_place_floor(20, 20, nullptr, 0, nullptr, "BENCH");
            floor_array.add(floor);
        }
        for (int k = 0; k < ITEMS; ++k) {
            Item templ;
            templ.item_id = 1;
            templ.floor = int16_t(1 + k % FLOORS);
            item_array.add_item(templ);
        }
        DecorInfo* model = decor_info_array.add("TREE01", "MODEL\\EXTERIOR\\DECOR\\");
        for (int k = 0; k < DECOR; ++k)
            decor_array.add(city->city_id, 0, model);
        for (int k = 0; k < LAMPS; ++k)
            street_light_array.add(city->city_id);
        for (int k = 0; k < TRAFFIC_LIGHTS; ++k)
            traffic_light_array.add(city->city_id, 1, 1, 1);
        for (int k = 0; k < OCCUPIERS; ++k) {
            auto* space = new EmptySpace;
            space->occupier_type = OCCUPIER_EMPTY_SPACE;
            space->space_width = space->space_height = 2;
            occupier_array.append(space);
        }
    }
};

Furnished& furnished() {
    static Furnished f;
    return f;
}
} // namespace

// The map reload of the city section belongs to the city's own benchmark: the traffic lights
// stay (the roads would make them) and are updated in place.
static void SaveLoadFurnishings(benchmark::State& state) {
    const std::string path = furnished().path;
    for (auto _ : state) {
        File out;
        bool ok = save_io::open(out, path, true, "WORLD.SEC") && item_array.write_save(&out) &&
                  floor_array.write_save(&out) && occupier_array.write_save(&out) &&
                  street_light_array.write_save(&out) && traffic_light_array.write_save(&out) &&
                  decor_array.write_save(&out) && save_io::finish(out);
        item_array.free_all();
        floor_array.free_all();
        occupier_array.free_all();
        road_occupier_array.free_all();
        for (StreetLight* l : street_light_array.entries)
            delete l;
        street_light_array.entries.clear();
        decor_array.deinit();
        File in;
        ok = ok && save_io::open(in, path, false, "WORLD.SEC") && item_array.read_save(&in) &&
             floor_array.read_save(&in) && occupier_array.read_save(&in) && street_light_array.read_save(&in) &&
             traffic_light_array.read_save(&in) && decor_array.read_save(&in);
        if (!ok || item_array.size() != ITEMS || floor_array.size() != FLOORS || decor_array.size() != DECOR)
            state.SkipWithError("the world's furnishings did not come back");
    }
}
BENCHMARK(SaveLoadFurnishings)->Unit(benchmark::kMillisecond);

namespace {
constexpr int UNITS = 2000, ROOMS = 400, ITEM_SETS = 600, PATH_POINTS = 12;
// Every role that makes a unit, taken in turn.
constexpr int ROLE_TYPES[] = {1, 2, 5, 7, 9, 11, 12, 14};

// The people of the restaurants, each walking a path and holding three inventory entries, with
// the rooms they stand in and the item sets placed there.
struct Interiors {
    std::string path;
    Interiors() {
        path = bench_folder() + "/UNITS.SEC";
        for (int k = 0; k < UNITS; ++k) {
            const int type = ROLE_TYPES[k % 8];
            Unit* u = UnitArray::create_unit(type);
            u->unit_type = uint8_t(type);
            u->x = float(k % 200), u->y = float(k / 200);
            u->path_points.assign(PATH_POINTS, 0x00050006 + k);
            u->path_capacity = PATH_POINTS;
            if (type != 1) // customers keep no inventory of their own; goods and ingredients
                for (int e = 0; e < 3; ++e)
                    u->add_inventory_item(int16_t(e % 2), int16_t(1 + e), 2, 1, 10);
            unit_array.add_unit_at(u, k + 1);
        }
        for (int k = 0; k < ROOMS; ++k) {
            auto* room = new Room;
            room->recno = int16_t(k + 1), room->kind = 1, room->floor_texture = 1, room->wall_texture = 1;
            for (int32_t item = 1; item <= 6; ++item)
                room->items.add(&item);
            const int32_t set = 1 + k;
            room->item_sets.add(&set);
            room_array.rooms.push_back(room);
        }
        for (int k = 0; k < ITEM_SETS; ++k)
            placed_item_set_array.add(1, 0, k % 50, k / 50);
        // At the end, as a game's end does: the rooms list items no item array holds and the
        // units stand on no floor, so both go without giving anything back.
        std::atexit([] {
            for (Room* r : room_array.rooms)
                if (r) r->items.clear(), r->item_sets.clear();
            room_array.free_all();
            for (Unit* u : unit_array.units)
                if (u) u->init_state = 0;
            unit_array.free_all();
            placed_item_set_array.clear();
        });
    }
};

Interiors& interiors() {
    static Interiors i;
    return i;
}
} // namespace

static void SaveLoadUnitsRoomsSets(benchmark::State& state) {
    const std::string path = interiors().path;
    for (auto _ : state) {
        File out;
        bool ok = save_io::open(out, path, true, "UNITS.SEC") && write_unit_array_save(&out) &&
                  write_room_array_save(&out) && placed_item_set_array.write_save(&out) && save_io::finish(out);
        // The units come back into an empty game: none of them stands on a floor.
        for (Unit* u : unit_array.units)
            if (u) u->init_state = 0;
        File in;
        ok = ok && save_io::open(in, path, false, "UNITS.SEC") && read_unit_array_save(&in) &&
             read_room_array_save(&in) && placed_item_set_array.read_save(&in);
        if (!ok || unit_array.size() != UNITS || room_array.size() != ROOMS ||
            placed_item_set_array.size() != ITEM_SETS)
            state.SkipWithError("the units, rooms and item sets did not come back");
    }
}
BENCHMARK(SaveLoadUnitsRoomsSets)->Unit(benchmark::kMillisecond);

// The budgets above, each a row of the summary.
static const int section_rows = [] {
    bench_budget_row("2,000 visitors, 600 walkers and 300 cars saved and loaded", "SaveLoadStreetPeople", 0.04);
    bench_budget_row("5,000 items, 40 floors, 1,000 decor, 600 lights and 300 sites saved and loaded",
                     "SaveLoadFurnishings", 0.15);
    bench_budget_row("2,000 units of all roles, 400 rooms and 600 item sets saved and loaded",
                     "SaveLoadUnitsRoomsSets", 0.1);
    return 0;
}();
