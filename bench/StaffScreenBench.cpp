// Speed of the staff screen over a restaurant of 60 units (50 staff of every kind, 10 guests):
// one frame of its staff list page at 1024 x 768 (33 rows with gauges and names), its preview
// asked for, built and batched by the 2D view without the device (under 0.25 ms of processor
// time, half a screen's share of a frame), one frame of the chefs page's status view with a
// 13-order cooking queue (under 0.3 ms), and the per-tick update with the screen closed (under
// 2 us), and one frame of the chef assignment window on a dish with its portrait submitted and
// five lot rows (under 0.25 ms).
#include "BenchFiles.h"
#include "BenchGame.h"
#include "BenchRestaurant.h"
#include "BenchRatio.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "food/FoodOrder.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/OccupierArray.h"
#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitPorter.h"
#include "people/UnitReceptionist.h"
#include "people/UnitServer.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "food/FoodMenu.h"
#include "food/Ingredient.h"
#include "food/IngreRes.h"
#include "food/Recipe.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/staff/ChefAss.h"
#include "screens/staff/ChefIn.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffRes.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr int STAFF = 50, GUESTS = 10;

// The restaurant the benchmarks draw, built once over the bench game.
void build_world() {
    for (BmpRes* set : {&chef_panel_res, &chef_hire_list_res, &chef_face_res, &performance_panel_res})
        set->free();
    chef_panel_res.load("CHEF");
    chef_hire_list_res.load("CHEFHLST");
    chef_face_res.load("CFACE");
    performance_panel_res.load("PERFIN");
    // The units belong to their array, which frees them at exit.
    Firm& firm = bench_player_restaurant(0);
    const uint8_t kinds[5] = {2, 5, 7, 9, 11};
    for (int i = 0; i < STAFF + GUESTS; ++i) {
        Unit* u = nullptr;
        const uint8_t kind = i < STAFF ? kinds[i % 5] : 1;
        switch (kind) {
        case 2:
            u = new UnitChef;
            break;
        case 5:
            u = new UnitCaptain;
            break;
        case 7:
            u = new UnitServer;
            break;
        case 9:
            u = new UnitPorter;
            break;
        case 11:
            u = new UnitReceptionist;
            break;
        default:
            u = new UnitCustomer;
            break;
        }
        u->unit_type = kind;
        u->recno = int32_t(unit_array.units.size() + 1);
        unit_array.units.push_back(u);
        firm.add_unit_to_list(u->recno);
        if (UnitStaff* s = u->as_staff()) {
            StaffInfo rec;
            rec.staff_id = int16_t(staff_res.records.size() + 1);
            rec.unit_id = kind;
            std::snprintf(rec.full_name, sizeof rec.full_name, "Member Number %d", i + 1);
            rec.skill = int16_t(i * 7 % 101);
            staff_res.records.push_back(rec);
            s->staff_id = rec.staff_id;
            s->morale = float(i * 13 % 101);
        }
    }
    city_view.selected_firm = &firm;
    chef_panel.init();
}

bool open_world(benchmark::State& state) {
    return open_bench_world<build_world>(state);
}
} // namespace

// One frame of the open staff list page: its three layer passes and the preview queued, the 2D
// view's batch then emptied without the device.
static void StaffListFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    chef_panel.load_textures();
    chef_panel.open();
    chef_panel.update();
    bench_batched_frames(state, [&] {
        chef_panel.render_preview();
        for (uint8_t layer : {uint8_t(2), uint8_t(1), uint8_t(4)})
            chef_panel.disp(layer);
    });
    chef_panel.close();
}
BENCHMARK(StaffListFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

// One frame of the chefs page in the status view with 13 dish orders waiting (a full page of the
// cooking queue at 1024 x 768), batched by the 2D view without the device.
static void ChefStatusFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    static const bool queued = [] {
        recipe_res.init();
        recipe_preview_res.free();
        recipe_preview_res.load("RECIPREV");
        const int16_t known = recipe_array.add_recipe(1, false, 0);
        for (int i = 0; i < 13; ++i) {
            FoodOrder o;
            o.in_use = 1;
            o.recipe = known;
            city_view.selected_firm->add_food_order(o);
        }
        return true;
    }();
    benchmark::DoNotOptimize(queued);
    chef_panel.load_textures();
    chef_panel.open();
    chef_panel.update();
    chef_panel.page = ChefIn::CHEFS_PAGE;
    chef_panel.selected_chef = 1;
    chef_panel.chef_choice_valid = 1;
    chef_panel.action = ChefIn::STATUS_ACTION;
    bench_batched_frames(state, [&] {
        for (uint8_t layer : {uint8_t(2), uint8_t(1), uint8_t(4)})
            chef_panel.disp(layer);
    });
    chef_panel.action = ChefIn::NO_ACTION;
    chef_panel.close();
}
BENCHMARK(ChefStatusFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

// The per-tick update with the screen closed over the restaurant of 60 units.
static void StaffUpdateClosed(benchmark::State& state) {
    if (!open_world(state)) return;
    chef_panel.load_textures();
    chef_panel.open();
    chef_panel.close();
    for (auto _ : state)
        chef_panel.update();
    benchmark::DoNotOptimize(chef_panel.lists_ready);
}
BENCHMARK(StaffUpdateClosed)->Unit(benchmark::kMicrosecond);

static const int budget_rows = [] {
    bench_budget_row("a frame of the staff list page, batched only", "StaffListFrameBatchedOnly", 0.25e-3);
    bench_budget_row("the staff screen's update, closed, 60 units", "StaffUpdateClosed", 2e-6);
    bench_budget_row("a frame of the chefs page's status view, 13 orders queued, batched only",
                     "ChefStatusFrameBatchedOnly", 0.3e-3);
    return 0;
}();

namespace {
// Adds market records of the restaurant's cuisine (kinds in turn: chef, captain, server,
// porter, receptionist) until the staff table holds `total`, all known to the player.
void fill_market(int32_t total) {
    const int16_t kinds[5] = {2, 5, 7, 9, 11};
    while (staff_res.get_count() < total) {
        StaffInfo rec;
        rec.staff_id = int16_t(staff_res.records.size() + 1);
        rec.unit_id = kinds[rec.staff_id % 5];
        rec.active = rec.listed = 1;
        rec.salary = 300 + rec.staff_id;
        rec.skill = int16_t(rec.staff_id * 7 % 101);
        std::snprintf(rec.full_name, sizeof rec.full_name, "Applicant %d", int(rec.staff_id));
        staff_res.records.push_back(rec);
    }
    group_array.get(1)->as_player_group()->known_staff.assign(staff_res.records.size(), 1);
}
} // namespace

// One frame of the hiring page with 60 applicants: the list's bitmap and text layers built and
// batched by the 2D view without the device.
static void HiringPageFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    fill_market(STAFF + 60);
    chef_panel.load_textures();
    chef_panel.open();
    chef_panel.press_hire();
    bench_batched_frames(state, [&] {
        chef_panel.draw_applicants();
        chef_panel.draw_applicant_texts();
    });
    benchmark::DoNotOptimize(chef_panel.applicant_line_count);
    chef_panel.close();
}
BENCHMARK(HiringPageFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

// The applicant list rebuilt over a staff table of 2,000 records (on opening and on a change
// of restaurant).
static void ApplicantRowsOf2000Records(benchmark::State& state) {
    if (!open_world(state)) return;
    fill_market(2000);
    for (auto _ : state)
        chef_panel.build_applicant_rows();
    benchmark::DoNotOptimize(chef_panel.applicant_line_count);
}
BENCHMARK(ApplicantRowsOf2000Records)->Unit(benchmark::kMicrosecond);

static const int hiring_budget_rows = [] {
    bench_budget_row("a frame of the hiring page, 60 applicants, batched only", "HiringPageFrameBatchedOnly", 0.3e-3);
    bench_budget_row("the applicant list over 2,000 staff records", "ApplicantRowsOf2000Records", 0.5e-3);
    return 0;
}();

// One frame of the chef assignment window on a dish of the menu, its first chef shown with
// five lots of the dish's ingredients: the portrait submitted, the three layer passes built and
// batched by the 2D view without the device.
static void ChefAssignmentFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    static const int32_t dish = [] {
        if (!ingred_res.get_count()) ingred_res.init();
        if (!recipe_res.get_count()) recipe_res.init();
        chef_assignment_res.free();
        chef_assignment_res.load("CHEFASS");
        const int16_t known = recipe_array.add_recipe(1, true, 0);
        Firm* firm = city_view.selected_firm;
        firm->create_food_menu();
        FoodMenu* menu = firm->get_food_menu();
        menu->add_dish(known, recipe_array.get(known)->price, 1, "", 0);
        food_menu_interface.set_menu(menu->id);
        // The first chef listed (the window lists from the last unit) carries the lots.
        Unit* chef = nullptr;
        for (int32_t k = firm->get_unit_count(); k >= 1 && !chef; --k)
            if (Unit* u = firm->get_unit(k); u && u->as_chef()) chef = u;
        const Recipe* r = recipe_array.get(known);
        for (int32_t n = 1; chef && n <= 5; ++n)
            if (const Ingredient* b = r->get_batch(1 + (n - 1) % std::max(1, r->get_batch_count())))
                chef->add_inventory_item(1, b->ingredient_id, float(100 * n), int16_t(50 + 10 * n), 0.01f);
        chef_assignment_panel.create(-1, -1, 0, 0, 0, 1, 0);
        return menu->find_dish(known);
    }();
    chef_assignment_panel.open(dish);
    bench_batched_frames(state, [&] {
        chef_assignment_panel.render_preview();
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            chef_assignment_panel.disp(layer);
    });
    benchmark::DoNotOptimize(chef_assignment_panel.slot_count());
    chef_assignment_panel.close();
}
BENCHMARK(ChefAssignmentFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int chef_assignment_budget_rows = [] {
    bench_budget_row("a frame of the chef assignment window, portrait submitted, batched only",
                     "ChefAssignmentFrameBatchedOnly", 0.25e-3);
    return 0;
}();
