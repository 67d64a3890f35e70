// The city view's pass over a city's objects before each frame, on a city scaled to 300 cars
// and 600 walkers whose actors all exist, against its share of the frame's processor budget;
// and putting 5,000 decor actors into the city's sectors, as a city's loading does, against
// what a player waits for; the cut-open storey of a large restaurant built in the frame after a
// refresh (half a frame's budget), and the merge of its wall cells into wall-top rectangles;
// one frame of the item-set placement tool (a set of 5 members moved, checked and highlighted
// on a 64 x 64 storey) against a screen's share of the frame.
#include "../tests/firm/FirmTestSupport.h"
#include "../tests/mesh/PlaneBuild.h"
#include "BenchRatio.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/Decor.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "people/UnitCustomer.h"
#include "unit/UnitArray.h"
#include "view/ObjectType.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "tables/ItemSetRes.h"
#include "mesh/ActorDef.h"
#include "mesh/Plane.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/ActorArray.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "view/CityView.h"
#include "view/RectList.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr double PRE_RENDER_BUDGET_S = 0.00167;
constexpr double DECOR_LOAD_BUDGET_S = 0.050;
constexpr double STOREY_BUILD_BUDGET_S = 0.002;
constexpr double WALL_MERGE_BUDGET_S = 0.001;
constexpr double SET_PLACE_BUDGET_S = 0.0005;
constexpr int32_t CARS = 300, WALKERS = 600, DECOR = 5000;
constexpr int32_t SCENE_DECOR = 1000, STOREY_ITEMS = 200, STOREY_UNITS = 60;

template <class F> double seconds_of(F step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A definition of one small quad, as light as a model gets.
struct QuadDef {
    ActorDef def;
    QuadDef() {
        Plane* p = Plane::make_new();
        build_quad(*p);
        const float bounds[4] = {0.5f, 0.5f, 0, 20};
        def.load_from_plane(p, bounds);
    }
};

struct World {
    QuadDef quad;
    int16_t city_id = 0;
    City* city = nullptr;

    World() {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        base_view_init();
        city_id = int16_t(city_array.create_blank_city(64, 64));
        city = city_array.get_city(city_id);
        if (!city->get_scene()) city->create_flat_scene();
        city_view.city_index = city_id;
        city_view.shown_city = city;
    }
    ~World() {
        for (int32_t i = car_array.size(); i >= 1; --i)
            car_array.del(i);
        walker_array.free_all();
        city_view.free_city_sectors(city);
        city_view.city_index = 0;
        city_view.shown_city = nullptr;
        city_array.deinit();
        base_view_deinit();
        game_play_res.free();
    }
    void add_traffic() {
        RoadPiece* piece = city->road_array->get(city->road_array->add(city_id));
        for (int32_t i = 0; i < CARS; ++i) {
            const float at = float(i % 60) * 256 + 128;
            Car* car = car_array.get(car_array.add(at, float(i / 60) * 2048 + 128, 0, 1, piece));
            city_view.create_car_actor(&quad.def, car, 0);
        }
        for (int32_t i = 0; i < WALKERS; ++i) {
            Walker* walker = walker_array.get(walker_array.add(city_id));
            walker->x = float(i % 60) * 256 + 64;
            walker->y = float(i / 60) * 1536 + 64;
            city_view.create_walker_actor(&quad.def, walker, 0);
        }
    }
};

void CityPreRender(benchmark::State& state) {
    World world;
    world.add_traffic();
    city_view.pre_render(); // every actor placed once
    for (auto _ : state) {
        ++sys.frame_count;
        state.SetIterationTime(seconds_of([] { city_view.pre_render(); }));
    }
}

// `count` decor of the city in rows of `per_row`, `dx` and `dy` apart.
std::vector<std::unique_ptr<Decor>> decor_grid(int16_t city_id, int32_t count, int32_t per_row, float dx, float dy) {
    std::vector<std::unique_ptr<Decor>> decor;
    for (int32_t i = 0; i < count; ++i) {
        decor.push_back(std::make_unique<Decor>());
        Decor& d = *decor.back();
        d.city_id = city_id;
        d.x = float(i % per_row) * dx + 40;
        d.y = float(i / per_row) * dy + 40;
        d.scale = 1;
    }
    return decor;
}

void CityDecorLoad(benchmark::State& state) {
    World world;
    std::vector<std::unique_ptr<Decor>> decor = decor_grid(world.city_id, DECOR, 70, 230, 230);
    for (auto _ : state) {
        state.SetIterationTime(seconds_of([&] {
            for (auto& d : decor)
                city_view.add_decor_actor(&world.quad.def, d.get());
        }));
        state.PauseTiming();
        for (auto& d : decor)
            city_view.delete_actor(d->actor_id);
        city_view.free_city_sectors(world.city);
        state.ResumeTiming();
    }
}

// A 64 x 64 storey of open floor inside its outer wall, listed in the floor array.
void open_walled_storey(Floor& floor) {
    floor.width = floor.height = 64;
    floor.storey = 1;
    floor.cells.assign(64 * 64, FloorCell{OPEN, 0});
    floor.matrix = identity_matrix();
    floor.recno = int16_t(floor_array.add(&floor));
    for (int32_t i = 0; i < 64; ++i)
        floor.cell(i, 0).type = floor.cell(i, 63).type = floor.cell(0, i).type = floor.cell(63, i).type =
            WALL_NOT_SHARE;
}

// A 64 x 64 storey in an outer wall with 30 walled rooms of 10 x 12 cells (six columns, five
// rows), each with a door.
void StoreyBuild(benchmark::State& state) {
    World world;
    Floor floor;
    open_walled_storey(floor);
    for (int32_t k = 0; k < 30; ++k) {
        const int32_t x1 = 1 + (k % 6) * 10, y1 = 1 + (k / 6) * 12, x2 = x1 + 9, y2 = y1 + 11;
        const int32_t n = room_array.add_room(1 + k % 3, x1, y1, x2, y2, nullptr);
        room_array.get(n)->floor_recno = floor.recno;
        floor.rooms.push_back(int16_t(n));
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x) {
                const bool edge = x == x1 || x == x2 || y == y1 || y == y2;
                if (edge && floor.cell(x, y).type == OPEN) floor.cell(x, y).type = WALL_CAN_SHARE;
                if (!edge) floor.cell(x, y).room_kind = uint8_t(1 + k % 3);
            }
        floor.cell(x1 + 4, y2).type = DOOR;
    }
    city_view.open_floor = floor.recno;
    city_view.wall_display = 2;
    city_view.build_floor_sectors();
    auto drop = [&] {
        for (int32_t r = 0; r <= floor.room_count(); ++r) {
            Sector* s = r ? floor.get_room(r)->light_set : floor.sector;
            if (s && s->geometry) s->set_plane(nullptr, BoundSphere{});
        }
    };
    for (auto _ : state) {
        drop();
        state.SetIterationTime(seconds_of([] { city_view.build_storey_geometry(); }));
    }
    drop();
    city_view.free_floor_sectors();
    city_view.open_floor = 0;
    for (const int16_t r : floor.rooms)
        room_array.del_room(r);
    floor.rooms.clear();
    floor_array.floors.clear();
}

// 2,000 wall cells: the outlines of 25 rooms of 21 x 21 cells, one cell each, merged.
void WallCellMerge(benchmark::State& state) {
    RectList cells;
    for (int32_t k = 0; k < 25 && cells.count < 2000; ++k) {
        const int32_t ox = (k % 5) * 22, oy = (k / 5) * 22;
        for (int32_t i = 0; i < 20 && cells.count < 2000; ++i) {
            cells.push(ox + i, oy, ox + i, oy);
            cells.push(ox + 20, oy + i, ox + 20, oy + i);
            cells.push(ox + 20 - i, oy + 20, ox + 20 - i, oy + 20);
            cells.push(ox, oy + 20 - i, ox, oy + 20 - i);
        }
    }
    for (auto _ : state) {
        RectList work(cells);
        state.SetIterationTime(seconds_of([&] { work.optimize(); }));
        benchmark::DoNotOptimize(work.count);
    }
}

// One frame of mode 5 on a 64 x 64 walled storey: a set of a 2 x 2 table and four chairs
// moves one cell a frame across the open floor; its previews are placed, the set is checked
// and its rectangle and use spots are queued. The frame's overlay is emptied between frames
// as the draw does.
void SetPlacementFrame(benchmark::State& state) {
    World world;
    Floor floor;
    open_walled_storey(floor);
    // Two kinds of item: a table and a chair used from its front.
    item_res.types.assign(2, ItemType{});
    item_res.items.clear();
    item_res.items.resize(2);
    for (int16_t t = 1; t <= 2; ++t) {
        ItemType& type = item_res.types[size_t(t - 1)];
        type.id = t;
        type.type_letter = 'G';
        type.flags = ItemType::PLAYER_OWNED | ItemType::MARKS_FLOOR | ItemType::HAS_USE_SPOTS;
        type.rooms[0] = ItemType::ROOM_ANY;
        ItemInfo& info = item_res.items[size_t(t - 1)];
        info.recno = t, info.item_type = t;
        info.width = info.height = t == 1 ? 2 : 1;
        info.use_spot_y[0] = t == 1 ? 0 : -1;
        info.layout_loaded = info.bounds_done = 1;
    }
    item_res.type_count = item_res.item_count = 2;
    ItemSetType set_type{};
    set_type.number = 1, set_type.placement = 'M';
    set_type.room_kinds[0] = RoomRes::ANY;
    ItemSet set{};
    set.number = 1, set.set_type = 1, set.width = 4, set.height = 4, set.item_count = 5;
    set.items[0] = {1, 1, 1, 0, 0};
    set.items[1] = {2, 1, 0, 0, 4};
    set.items[2] = {2, 2, 3, 0, 0};
    set.items[3] = {2, 0, 2, 0, 2};
    set.items[4] = {2, 3, 1, 0, 6};
    item_set_res.rec_array = &set;
    item_set_res.rec_count = 1;
    item_set_res.types = &set_type;
    item_set_res.type_count = 1;
    city_view.open_floor = floor.recno;
    city_view.place_item_set = 1;
    city_view.mode = CV_MODE_SET_PLACE;
    for (int32_t i = 0; i < 5; ++i)
        city_view.set_ghosts[i] = city_view.add_actor(&world.quad.def, -1, nullptr);
    int32_t step = 0;
    for (auto _ : state) {
        city_view.set_x = int16_t(4 + step % 50);
        city_view.set_y = int16_t(4 + (step / 50) % 50);
        ++step;
        benchmark::DoNotOptimize(city_view.process_add_item_set());
        state.PauseTiming();
        if (Scene* scene = city_view.get_scene()) scene->delete_overlay_plane();
        state.ResumeTiming();
    }
    if (!city_view.placement_allowed)
        state.SkipWithError((std::string("the set was refused on open floor: ") + city_view.edit_message).c_str());
    for (Actor*& g : city_view.set_ghosts)
        if (g) city_view.delete_actor(g);
    for (Actor*& g : city_view.set_ghosts)
        g = nullptr;
    city_view.mode = 0;
    city_view.open_floor = 0;
    item_set_res.rec_array = nullptr;
    item_set_res.rec_count = 0;
    item_set_res.types = nullptr;
    item_set_res.type_count = 0;
    item_res.items.clear();
    item_res.types.clear();
    item_res.type_count = item_res.item_count = 0;
    floor_array.floors.clear();
}
// The whole city in play: the traffic above, 1,000 decor in the city's sectors, and the
// player's restaurant selected with its opened 64 x 64 storey holding 200 items and 60 units,
// every actor made before the timing starts.
void CityPreRenderFullScene(benchmark::State& state) {
    World world;
    world.add_traffic();
    std::vector<std::unique_ptr<Decor>> decor = decor_grid(world.city_id, SCENE_DECOR, 40, 380, 600);
    for (auto& d : decor)
        city_view.add_decor_actor(&world.quad.def, d.get());
    Firm firm;
    enter_test_firm(firm);
    firm.city_recno = world.city_id;
    world.city->firm_ids.add(&firm.recno);
    Floor floor;
    open_walled_storey(floor);
    floor.occupier_recno = firm.recno;
    floor.matrix._41 = 7000, floor.matrix._42 = 7000;
    id_list_add(firm.floors, floor.recno);
    std::vector<std::unique_ptr<Item>> items;
    for (int32_t i = 1; i <= STOREY_ITEMS; ++i) {
        items.push_back(std::make_unique<Item>());
        Item& item = *items.back();
        item.recno = i;
        item.floor = floor.recno;
        item.x1 = int16_t(2 + (i * 3) % 60), item.y1 = int16_t(2 + (i * 7) % 60);
        item_array.items.push_back(&item);
        floor.items.push_back(ItemRef{nullptr, i});
    }
    city_view.select_occupier(firm.recno, 1);
    city_view.build_floor_sectors();
    for (auto& item : items) {
        Actor* a = BaseView::get_actor(base_view_actors->add(&world.quad.def));
        a->owner = item.get();
        item->type = OBJ_ITEM;
        item->actor_id = a->slot;
        floor.sector->add_actor(a);
    }
    std::vector<int32_t> units;
    for (int32_t i = 0; i < STOREY_UNITS; ++i) {
        const int32_t recno = unit_array.add_unit(1);
        Unit* unit = unit_array.get_unit(recno);
        unit->floor_recno = floor.recno;
        unit->x = float(16 + (i % 10) * 96), unit->y = float(16 + (i / 10) * 160);
        floor.units.push_back(int16_t(recno));
        city_view.add_unit_actor(&world.quad.def, unit, 0, 0);
        units.push_back(recno);
    }
    city_view.pre_render(); // every actor placed once
    for (auto _ : state) {
        ++sys.frame_count;
        state.SetIterationTime(seconds_of([] { city_view.pre_render(); }));
    }
    // Each unit's actor leaves the view before the unit goes: an actor never outlives its owner.
    for (const int32_t recno : units) {
        if (Unit* unit = unit_array.get_unit(recno); unit && unit->actor_recno)
            city_view.delete_actor(unit->actor_recno);
        unit_array.del_unit(recno);
    }
    city_view.select_occupier(0, 0);
    city_view.free_floor_sectors();
    for (auto& item : items)
        city_view.delete_actor(item->actor_id);
    item_array.items.clear();
    for (auto& d : decor)
        city_view.delete_actor(d->actor_id);
    world.city->firm_ids.clear();
    forget_test_firms();
    floor_array.floors.clear();
}
} // namespace

BENCHMARK(CityPreRender)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(CityPreRenderFullScene)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(CityDecorLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StoreyBuild)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(WallCellMerge)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SetPlacementFrame)->Unit(benchmark::kMicrosecond);

static const int rows = [] {
    bench_budget_row("the city's pass before a frame, 300 cars and 600 walkers", "CityPreRender/manual_time",
                     PRE_RENDER_BUDGET_S);
    bench_budget_row("the same with 1,000 decor and a storey of 200 items and 60 units",
                     "CityPreRenderFullScene/manual_time", PRE_RENDER_BUDGET_S);
    bench_budget_row("5,000 decor actors into the city's sectors", "CityDecorLoad/iterations:5/manual_time",
                     DECOR_LOAD_BUDGET_S);
    bench_budget_row("a 64 x 64 storey with 30 rooms: floors, walls and tops", "StoreyBuild/manual_time",
                     STOREY_BUILD_BUDGET_S);
    bench_budget_row("2,000 wall cells merged into rectangles", "WallCellMerge/manual_time",
                     WALL_MERGE_BUDGET_S);
    bench_budget_row("a frame of the set tool: 5 members on a 64 x 64 storey", "SetPlacementFrame",
                     SET_PLACE_BUDGET_S);
    return 0;
}();
