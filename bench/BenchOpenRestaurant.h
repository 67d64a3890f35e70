#pragma once
// A restaurant of the running game readied to serve as a player readies one, for the benchmarks
// that play the whole program (BenchGame.h).
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "script/ScriptStaffBuiltins.h"
#include "tables/BeverageRes.h"
#include "tables/StaffRes.h"

// The unit types of the staff records the benchmarks hire.
constexpr int32_t BENCH_CHEF = 2, BENCH_CAPTAIN = 5, BENCH_SERVER = 7, BENCH_PORTER = 9, BENCH_RECEPTIONIST = 11;

// A staff member of that unit type from the staff records, where the restaurant has a place to start
// one; whether one was hired.
inline bool hire_for_bench(Firm* f, int32_t kind) {
    const int32_t staff_id = staff_res.find_unit_id(kind);
    const StaffInfo* info = staff_res.get_staff(staff_id);
    int16_t x = -1, y = -1, floor_recno = 0, room = 0;
    if (!info || !f->get_unit_start_location(info->unit_id, x, y, floor_recno, room)) return false;
    Floor* floor = floor_array.get_floor(floor_recno);
    return floor && floor->add_unit(info->unit_id, x, y, script_staff::staff_appearance(*info), staff_id, 0, 0);
}

// One staff member of each kind (server, porter, captain) from the staff records where the
// restaurant has a place to start them, every known recipe and drink on its menu, its doors
// open. False for a firm without a menu.
inline bool open_restaurant_for_guests(Firm* f) {
    if (!f || !f->get_food_menu()) return false;
    for (int32_t kind : {BENCH_SERVER, BENCH_PORTER, BENCH_CAPTAIN})
        hire_for_bench(f, kind);
    FoodMenu* menu = f->get_food_menu();
    for (int32_t n = 1; n <= recipe_array.size(); ++n)
        if (const Recipe* r = recipe_array.get(n)) menu->add_dish(n, r->price, 1, "", 0);
    for (int32_t b = 1; b <= beverage_res.rec_count; ++b)
        menu->add_beverage(b, beverage_res[b]->cost * 3);
    f->open_for_business = 1;
    return true;
}
