// Speed of a chef's look for its next order: `UnitChef::pick_order` over 60 open orders of
// three courses with four chefs in the kitchen, under 10 microseconds, so that every chef of a
// busy restaurant can look every frame; and of its choice of an appliance for a preparation
// step, `UnitChef::choose_appliance` in a kitchen of 40 items, under 10 microseconds.
#include "BenchRatio.h"
#include "../tests/firm/FirmTestSupport.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemRef.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffConstants.h"
#include "unit/UnitArray.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
// Times two decisions of a chef, each against a small world built in memory. World fills the
// global arrays with a firm, its menu, four chefs and 60 orders for PickOrder; KitchenFloor fills
// them with one floor, a kitchen and its appliances for ChooseAppliance. Both fixtures number
// their entries by position in those arrays, so only one may exist at a time and its destructor
// must empty what it filled. Each benchmark tries its call once before the timed loop, so that a
// quick failure is not measured as a good time.
constexpr int ORDERS = 60;
constexpr int CHEFS = 4;
constexpr int RECIPES = 12;

struct World {
    Firm firm;
    UnitCustomer guest;
    std::vector<std::unique_ptr<UnitChef>> chefs;

    World() {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        firm.occupier_type = OCCUPIER_FIRM;
        occupier_array.append(&firm);
        firm.cuisine_class = 1;
        staff_constants.cuisine_skill_per_average = 0.5f;
        staff_constants.cuisine_skill_per_recipe = 5;
        for (int r = 1; r <= RECIPES; ++r) {
            RecipeInfo& info = recipe_res.recipes.emplace_back();
            std::snprintf(info.code, sizeof info.code, "R%02d", r);
            std::snprintf(info.name, sizeof info.name, "Recipe %02d", r);
            info.id = int16_t(r);
            info.class_list = {1};
            // Types run from 1 to 5: recipe 1 gets 2, recipe 5 gets 1 and recipe 12 gets 3.
            info.type_list = {int16_t(1 + r % 5)};
        }
        firm.create_food_menu();
        FoodMenu* menu = firm.get_food_menu();
        for (int r = 1; r <= RECIPES; ++r) menu->add_dish(recipe_array.add_recipe(r, false, 0), 10, 1, "", 0);
        auto* chair = new ItemDiningChair;
        item_array.items.push_back(chair);
        // Record numbers start at 1, so the size just after the push is the number of the new
        // entry.
        chair->recno = int32_t(item_array.items.size());
        guest.unit_type = Unit::TYPE_CUSTOMER;
        guest.script_state = UnitCustomer::EATING;
        unit_array.units.push_back(&guest);
        // Holds only while unit_array was empty before the guest was added, which the destructors
        // see to between runs.
        guest.recno = 1;
        for (int c = 0; c < CHEFS; ++c) {
            auto chef = std::make_unique<UnitChef>();
            chef->unit_type = Unit::TYPE_CHEF;
            unit_array.units.push_back(chef.get());
            chef->recno = int32_t(unit_array.units.size());
            stand_on_test_storey(*chef, firm);
            // The chefs' skills never overlap: chef 0 has 86 to 90, chef 1 76 to 80, down to 56 to
            // 60 for chef 3. The chef being timed is thus the most skilled at every recipe.
            for (int r = 1; r <= RECIPES; ++r) chef->recipe_skills.push_back({int16_t(r), float(90 - c * 10 - r % 5)});
            const int32_t number = chef->recno;
            firm.units.add(&number);
            chefs.push_back(std::move(chef));
        }
        // The last course first, so that the scan meets lower courses on the way.
        for (int n = 0; n < ORDERS; ++n) {
            // Integer division gives orders 0 to 19 course 3, 20 to 39 course 2 and 40 to 59
            // course 1. The dishes go round 1 to 12, so each is ordered five times.
            FoodOrder o;
            o.fill(guest.recno, float(n), chair->recno, firm.recno, 3 - n * 3 / ORDERS, 10, 0,
                   menu->get_dish(1 + n % RECIPES), nullptr);
            firm.add_food_order(o);
        }
    }
    // The unit and occupier arrays point at members of this object, so they are cleared here,
    // before the members are destroyed. The chair came from new and goes with free_all.
    ~World() {
        unit_array.units.clear();
        firm.units.clear();
        food_order_array.deinit();
        food_menu_array.deinit();
        recipe_array.deinit();
        recipe_res.recipes.clear();
        item_array.free_all();
        occupier_array.slots.clear();
        game_play_res.free();
    }
};
} // namespace

static void PickOrder(benchmark::State& state) {
    World w;
    // After SkipWithError the library does not run the loop below, so an empty scan cannot pass
    // the budget.
    if (!w.chefs[0]->pick_order()) state.SkipWithError("no order picked");
    for (auto _ : state)
        benchmark::DoNotOptimize(w.chefs[0]->pick_order());
}
BENCHMARK(PickOrder)->Unit(benchmark::kMicrosecond);

namespace {
constexpr int APPLIANCES = 40;

// A kitchen (a room of kind 1) of 40 appliances of the types preparation steps name, with a
// chef on its storey.
struct KitchenFloor {
    Firm firm;
    UnitChef chef;

    KitchenFloor() {
        firm.occupier_type = OCCUPIER_FIRM;
        occupier_array.append(&firm);
        Floor* floor = new Floor;
        floor_array.add(floor);
        floor->init_place_floor(64, 64, nullptr, 0, nullptr, "K");
        // The firm was appended just above, so the array's size is its number.
        floor->occupier_recno = int16_t(occupier_array.size());
        floor->storey = 1;
        id_list_add(firm.floors, floor->recno);
        firm.first_storey = firm.top_storey = 1;
        const int32_t room = room_array.add_room(1, 2, 2, 60, 30, &firm);
        // Floor, room and firm refer to each other by number, and each link is set by hand: the
        // room's floor, the floor's rooms and the firm's rooms.
        room_array.get(room)->floor_recno = floor->recno;
        floor->rooms.push_back(int16_t(room));
        firm.add_room(room);
        static constexpr int16_t TYPES[] = {20, 14, 17, 16, 12, 19};
        for (int i = 0; i < APPLIANCES; ++i) {
            auto* it = new Item;
            item_array.items.push_back(it);
            it->recno = int32_t(item_array.items.size());
            it->floor = int16_t(floor->recno);
            // The six types repeat, so stoves (20) are items 0, 6, 12 and so on to 36: seven of
            // the 40.
            it->item_type = TYPES[i % 6];
            // Two rows of 20, one cell each: x runs from 4 to 42 in steps of 2, y is 4 for the
            // first 20 and 8 for the rest.
            it->x1 = it->x2 = int16_t(4 + (i % 20) * 2), it->y1 = it->y2 = int16_t(4 + (i / 20) * 4);
            it->user_slots.assign(3, 0);
            // Must equal the size of user_slots set on the line above.
            it->user_slot_count = 3;
            const int32_t n = it->recno;
            room_array.get(room)->items.add(&n);
        }
        chef.unit_type = Unit::TYPE_CHEF;
        chef.recno = 1;
        chef.floor_recno = int16_t(floor->recno);
        chef.x = chef.y = 16 * 20;
        unit_array.units.push_back(&chef);
        const int32_t number = chef.recno;
        firm.units.add(&number);
    }
    ~KitchenFloor() {
        // The chef and the firm are members, so their arrays are only cleared; items, rooms and
        // floors are freed by their own arrays.
        unit_array.units.clear();
        firm.units.clear();
        firm.rooms.clear();
        item_array.free_all();
        room_array.free_all();
        floor_array.free_all();
        firm.floors.clear();
        occupier_array.slots.clear();
    }
};
} // namespace

// A chop step on the stove (type 20): the chef's preferred stove from its last choice, taken
// and given back.
static void ChooseAppliance(benchmark::State& state) {
    KitchenFloor k;
    FoodOrder order;
    ItemRef chosen;
    if (!k.chef.choose_appliance(25, 20, order, chosen)) state.SkipWithError("no stove chosen");
    k.chef.release_appliance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(k.chef.choose_appliance(25, 20, order, chosen));
        // Giving the stove back is part of the measured time; without it, each pass would start
        // with the last pass's choice still held.
        k.chef.release_appliance();
    }
}
BENCHMARK(ChooseAppliance)->Unit(benchmark::kMicrosecond);

// Runs during static initialisation, so the rows are registered before the main that
// BENCH_RATIO_MAIN supplies. The limits are in seconds: 1e-05 is 10 microseconds.
static const int budget_rows = [] {
    bench_budget_row("a chef's look for its next order among 60 with four chefs", "PickOrder", 1e-05);
    bench_budget_row("a chef's choice of a stove in a kitchen of 40 appliances", "ChooseAppliance", 1e-05);
    return 0;
}();

BENCH_RATIO_MAIN()
