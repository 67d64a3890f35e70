// Speed of the recipe book over 500 known recipes of the sample catalogue: its lists built with
// every filter at once (under 1 ms: it runs on a click), and one frame of an open page with the
// drop-down list open, built and batched by the 2D view without the device (under 0.25 ms of
// processor time, within a screen's 0.5 ms share of a frame); one frame of the dish-offer dialog
// with its customer, dish and chef previews submitted (under 0.4 ms); one frame of the book with
// its dish preview and the zoom view submitted (under 0.3 ms).
#include "BenchGame.h"
#include "BenchRestaurant.h"
#include "BenchRatio.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "food/IngreRes.h"
#include "interior/OccupierArray.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "screens/menu/OfferFd.h"
#include "screens/menu/RecipeIn.h"
#include "shell/DisplayMode.h"
#include "screens/staff/CustomIn.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/UnitArray.h"
#include "tables/GamePlayRes.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {
namespace fs = std::filesystem;
constexpr int KNOWN = 500;

// The game's window and device over the sample data, a restaurant of class 1 and 500 known
// recipes (the sample catalogue over and over, each with a batch of every ingredient).
bool open_world() {
    static int opened = 0;
    if (opened) return opened > 0;
    opened = open_bench_game() ? 1 : -1;
    if (opened < 0) return false;
    // The dish preview loads the recipes' models and their textures.
    for (const char* folder : {"MODEL", "TEXTURE"})
        fs::copy(fs::path(MV_GAME_DIR) / folder, fs::current_path() / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    game_play_res.load((fs::path(MV_GAME_DIR) / "RESOURCE" / "GAMEPLAY.RES").c_str(), false);
    for (BmpRes* set : {&recipe_menu_res, &recipe_preview_res})
        set->free();
    recipe_menu_res.load("RECIPGEN");
    recipe_preview_res.load("RECIPREV");
    ingred_res.init();
    recipe_res.init();
    Firm& firm = bench_player_restaurant(1);
    city_view.selected_firm = &firm;
    city_view.cached_selected_firm = &firm;
    for (int i = 0; i < KNOWN; ++i)
        recipe_array.add_recipe(1 + i % recipe_res.get_count(), true, 0);
    recipe_menu_interface.init();
    return true;
}
} // namespace

// The lists with a class, a type and three required ingredients of which two must be used.
static void BuildListsAllFilters(benchmark::State& state) {
    if (!open_world()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    const int16_t wanted[3] = {1, 2, 3};
    for (auto _ : state) {
        recipe_menu_interface.build_lists(1, 2, 0, 0, 2, 3, wanted);
        benchmark::DoNotOptimize(recipe_menu_interface.category_slots[1].count());
    }
}
BENCHMARK(BuildListsAllFilters)->Unit(benchmark::kMicrosecond);

// One frame of the open book with its list open: the page, the list rows and the ingredient
// rows in the three layer passes, the 2D view's batch then emptied without the device.
static void OpenPageFrameBatchedOnly(benchmark::State& state) {
    if (!open_world()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    recipe_menu_interface.open_for_current_firm();
    recipe_menu_interface.is_open = 1;
    recipe_menu_interface.list_open = 1;
    if (const CategorySlot* slot = recipe_menu_interface.current_slot())
        recipe_menu_interface.list_scroll_bar.set_range(1, slot->count(), 1);
    for (auto _ : state) {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            recipe_menu_interface.disp(layer);
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            recipe_menu_interface.disp_overlay(layer);
        view_2d.clear();
    }
    recipe_menu_interface.close();
}
BENCHMARK(OpenPageFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int budget_rows = [] {
    bench_budget_row("the recipe book's lists over 500 known recipes, all filters", "BuildListsAllFilters", 1e-3);
    bench_budget_row("a frame of the recipe book with its list open, batched only", "OpenPageFrameBatchedOnly",
                     0.25e-3);
    return 0;
}();

// One frame of the dish-offer dialog for a guest whose favourite the company knows, with a chef
// chosen: its three previews submitted and its layer passes built and batched by the 2D view.
static void DishOfferFrameBatchedOnly(benchmark::State& state) {
    if (!open_world()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    static const bool ready = [] {
        offer_favor_food_panel_res.free();
        offer_favor_food_panel_res.load("OFFERFD");
        // The units belong to the unit array, the visitor to its array; both free them at exit.
        auto* visitor = new Visitor;
        visitor->id = 1;
        visitor->city_id = 1;
        visitor->favourite_recipe_id = 1;
        visitor_array.entries.assign(1, visitor);
        auto* guest = new UnitCustomer;
        guest->unit_type = 1;
        guest->recno = int32_t(unit_array.units.size() + 1);
        guest->visitor_id = 1;
        unit_array.units.push_back(guest);
        auto* chef = new UnitChef;
        chef->unit_type = 2;
        chef->recno = int32_t(unit_array.units.size() + 1);
        unit_array.units.push_back(chef);
        customer_panel.shown_customer = guest->recno;
        offer_favor_food_panel.create(0, 0, int16_t(cur_display_mode.width), int16_t(cur_display_mode.height), 0,
                                      1, 0);
        return true;
    }();
    benchmark::DoNotOptimize(ready);
    OfferFd& d = offer_favor_food_panel;
    d.open();
    d.offer_chef = int16_t(unit_array.units.size());
    d.build_chef_model();
    for (auto _ : state) {
        d.render_preview();
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
            d.disp_if_visible(layer);
            d.disp_popups(layer);
        }
        view_2d.clear();
    }
    d.close();
}
BENCHMARK(DishOfferFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int offer_budget_rows = [] {
    bench_budget_row("a frame of the dish-offer dialog, three previews submitted, batched only",
                     "DishOfferFrameBatchedOnly", 0.4e-3);
    return 0;
}();

// One frame of the open book with its dish in the preview and the zoom popup open: both 3D
// views submitted, the page and the popup built and batched by the 2D view.
static void PreviewAndZoomFrameBatchedOnly(benchmark::State& state) {
    if (!open_world()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    RecipeIn& book = recipe_menu_interface;
    book.open_for_current_firm();
    book.is_open = 1;
    book.zoom_popup.open();
    for (auto _ : state) {
        book.render_preview();
        book.render_zoom();
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            book.disp(layer);
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            book.disp_overlay(layer);
        view_2d.clear();
    }
    book.close();
}
BENCHMARK(PreviewAndZoomFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int preview_budget_rows = [] {
    bench_budget_row("a frame of the recipe book with its dish preview and zoom view submitted, batched only",
                     "PreviewAndZoomFrameBatchedOnly", 0.3e-3);
    return 0;
}();
