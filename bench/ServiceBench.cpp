// Speed of the servers' search for work: `UnitServer::collect_servable_orders` over 100 ready
// orders for 6 servers, under 20 microseconds a server, so that every server can look every
// frame, both as servers collect (up to their capacity) and when a server checks every order;
// and a tick of a restaurant's service: 60 customers waiting for their dishes, 4 chefs looking
// for the next order, 6 servers looking for work, a captain and a receptionist, under 1 ms
// (half the 2 ms tick budget), its share of that budget printed beside it.
#include "BenchClock.h"
#include "BenchRatio.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "food/FoodOrderArray.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitReceptionist.h"
#include "people/UnitServer.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffConstants.h"
#include "tables/UnitConstants.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/UnitArray.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int DISHES = 20;
constexpr int SERVERS = 6;
constexpr int CHEFS = 4;

struct World {
    Firm firm;
    City city;
    int16_t kitchen = 0;
    std::vector<std::unique_ptr<Unit>> units;
    std::vector<UnitServer*> servers;
    std::vector<UnitCustomer*> guests;

    World() {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        Firm::load_tuning();
        load_unit_constants();
        load_staff_constants();
        GameTime::meal_windows[GameTime::DINNER] = {18 * 60, 21 * 60, 3 * 60};
        game_time.minutes = 19 * 60;
        for (int r = 1; r <= DISHES; ++r) {
            RecipeInfo& info = recipe_res.recipes.emplace_back();
            info.id = int16_t(r);
            info.class_list = {1};
            info.type_list = {int16_t(1 + r % 5)};
        }
        city_res.rec_array = static_cast<CityInfo*>(mem_alloc_zero(sizeof(CityInfo)));
        city_res.rec_count = 1;
        city_res.rec_array[0].recno = 1;
        city.city_res_id = 1;
        City* city_ptr = &city;
        city_array.cities.add(&city_ptr);
        firm.occupier_type = OCCUPIER_FIRM;
        occupier_array.append(&firm);
        firm.city_recno = 1;
        firm.cuisine_class = 1;
        firm.create_food_menu();
        FoodMenu* menu = firm.get_food_menu();
        for (int r = 1; r <= DISHES; ++r)
            menu->add_dish(recipe_array.add_recipe(r, true, 0), 5, 1, "", 0);
        Floor* f = new Floor;
        floor_array.add(f);
        f->init_place_floor(64, 64, nullptr, 0, nullptr, "B");
        f->occupier_recno = int16_t(occupier_array.size());
        f->storey = 1;
        id_list_add(firm.floors, f->recno);
        firm.first_storey = firm.top_storey = 1;
        kitchen = int16_t(room_array.add_room(1, 40, 2, 60, 20, &firm));
        room_array.get(kitchen)->floor_recno = f->recno;
        unit_array.units.clear();
    }
    ~World() {
        for (UnitServer* s : servers)
            s->purge_carried_orders(false);
        unit_array.units.clear();
        units.clear();
        visitor_array.free_all();
        food_order_array.deinit();
        food_menu_array.deinit();
        recipe_array.deinit();
        firm.food_menu_recno = 0;
        item_array.free_all();
        room_array.free_all();
        floor_array.free_all();
        firm.floors.clear();
        firm.food_orders.clear();
        firm.units.clear();
        occupier_array.slots.clear();
        city_array.cities.clear(1);
        city_res.deinit();
        recipe_res.recipes.clear();
        game_play_res.free();
    }
    template <class Kind> Kind* add(uint8_t type, int cx, int cy) {
        auto u = std::make_unique<Kind>();
        Kind* k = u.get();
        unit_array.units.push_back(k);
        k->recno = int32_t(unit_array.units.size());
        k->unit_type = type;
        k->floor_recno = int16_t(firm.get_floor(1)->recno);
        k->x = float(16 * cx), k->y = float(16 * cy);
        k->init_state = 255;
        id_list_add(firm.units, k->recno);
        units.push_back(std::move(u));
        return k;
    }
    // A seated customer at a chair of its own with one dish ordered, ready at the kitchen.
    UnitCustomer* guest_with_ready_dish(int i) {
        auto* chair = new ItemDiningChair;
        item_array.items.push_back(chair);
        chair->recno = int32_t(item_array.items.size());
        chair->floor = int16_t(firm.get_floor(1)->recno);
        chair->x1 = int16_t(2 + i % 30), chair->y1 = int16_t(24 + 2 * (i / 30));
        auto* v = new Visitor;
        v->city_id = 1, v->menu_byte = 1, v->favourite_recipe_id = 7;
        visitor_array.entries.push_back(v);
        UnitCustomer* c = add<UnitCustomer>(Unit::TYPE_CUSTOMER, chair->x1, chair->y1);
        c->visitor_id = int32_t(visitor_array.entries.size());
        for (size_t i = 0; i < sizeof c->patience / sizeof c->patience[0]; ++i) // packed: no references
            c->patience[i] = 1000;
        c->task.task_id = UnitCustomer::TASK_HAVE_MEAL;
        c->task.task_step = UnitCustomer::STEP_WAIT_DISH;
        c->flags |= Unit::FLAG_SEATED;
        c->action = UnitAction(UnitAction::SEATED, 0, 0, 0);
        c->order = c->pending_order = c->rest_order();
        c->phase4_start = game_time.minutes;
        c->script_state = UnitCustomer::WAITING;
        c->use_item = chair->recno;
        chair->seated_unit() = int16_t(c->recno);
        c->add_order_item(1 + i % DISHES, true, false);
        c->food_order_id = int16_t(c->place_food_order(1, 1));
        if (FoodOrder* o = c->get_food_order()) {
            o->state = FoodOrder::STATE_READY;
            o->ready_at = game_time.minutes;
            o->kitchen_room = kitchen;
        }
        guests.push_back(c);
        return c;
    }
};
} // namespace

// 6 servers, each with a list of `capacity()` entries, collecting among 100 ready orders; the
// first must take `expected` of them (at least one when 0). The capacity is asked once the
// world has loaded the staff constants it comes from.
static void collect_among_100(benchmark::State& state, int32_t (*capacity)(), size_t expected) {
    World w;
    const int32_t carry_capacity = capacity();
    misc.set_random_seed(11);
    for (int i = 0; i < 100; ++i)
        w.guest_with_ready_dish(i);
    for (int s = 0; s < SERVERS; ++s) {
        UnitServer* server = w.add<UnitServer>(UnitStaff::TYPE_SERVER, 20 + s, 20);
        server->set_carry_capacity(carry_capacity);
        w.servers.push_back(server);
    }
    std::vector<FoodOrder*> list;
    w.servers[0]->collect_servable_orders(list);
    if (list.empty() || (expected && list.size() != expected))
        state.SkipWithError("not collected as expected");
    for (auto _ : state)
        for (UnitServer* s : w.servers) {
            s->collect_servable_orders(list);
            benchmark::DoNotOptimize(list.data());
        }
}

static void CollectOrders(benchmark::State& state) {
    collect_among_100(state, [] { return UnitServer::capacity_for_skill(50); }, 0);
}
BENCHMARK(CollectOrders)->Unit(benchmark::kMicrosecond);

// The most a collection can cost: a list as long as the orders, so that each server checks
// every one of the 100 ready orders and takes them all.
static void CollectEveryOrder(benchmark::State& state) {
    collect_among_100(state, [] { return int32_t(100); }, 100);
}
BENCHMARK(CollectEveryOrder)->Unit(benchmark::kMicrosecond);

// The service's frame: 60 customers waiting for a dish that is still cooking, 4 chefs in the
// kitchen looking through the orders for one to take, 6 servers in their look-for-work step,
// a captain and a receptionist with nobody to serve.
static void ServiceTick(benchmark::State& state) {
    World w;
    misc.set_random_seed(11);
    for (int i = 0; i < 60; ++i)
        if (FoodOrder* o = w.guest_with_ready_dish(i)->get_food_order()) o->state = FoodOrder::STATE_COOKING;
    std::vector<Unit*> staff;
    for (int s = 0; s < SERVERS; ++s) {
        UnitServer* server = w.add<UnitServer>(UnitStaff::TYPE_SERVER, 20 + s, 20);
        server->skill = 50;
        server->set_task(UnitServer::TASK_SERVE, 0);
        server->task.task_step = UnitServer::STEP_LOOK;
        server->set_carry_capacity(UnitServer::capacity_for_skill(50));
        server->order_timer = game_time.minutes;
        w.servers.push_back(server);
        staff.push_back(server);
    }
    for (int c = 0; c < CHEFS; ++c) {
        UnitChef* chef = w.add<UnitChef>(Unit::TYPE_CHEF, 44 + 3 * c, 10);
        chef->morale = chef->target_morale = 100;
        staff.push_back(chef);
    }
    staff.push_back(w.add<UnitCaptain>(UnitStaff::TYPE_CAPTAIN, 30, 20));
    staff.push_back(w.add<UnitReceptionist>(UnitStaff::TYPE_RECEPTIONIST, 32, 20));
    for (Unit* u : staff)
        u->ensure_default_task();
    const double start = thread_seconds();
    for (auto _ : state) {
        for (UnitCustomer* c : w.guests)
            c->task_process();
        for (Unit* u : staff)
            u->task_process();
    }
    // The tick's share of the 2 ms a world tick may take, in percent.
    const double seconds = thread_seconds() - start;
    state.counters["pct_of_2ms_tick"] =
        benchmark::Counter(100.0 * seconds / 2e-3, benchmark::Counter::kAvgIterations);
    for (UnitServer* s : w.servers)
        if (s->task.task_step != UnitServer::STEP_LOOK) state.SkipWithError("a server left its look");
}
BENCHMARK(ServiceTick)->Unit(benchmark::kMicrosecond);

static const int budget_rows = [] {
    bench_budget_row("6 servers collecting among 100 ready orders (20 us a server)", "CollectOrders",
                     1.2e-04);
    bench_budget_row("6 servers each checking and taking all 100 ready orders (20 us a server)",
                     "CollectEveryOrder", 1.2e-04);
    bench_budget_row("a restaurant's service in one tick, as a share of the 2 ms tick (1 ms)", "ServiceTick",
                     1e-03);
    return 0;
}();

BENCH_RATIO_MAIN()
