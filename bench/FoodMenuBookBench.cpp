// Speed of the food-menu book: the lines of a 120-dish menu with both set menus full built and
// laid out on their pages (under 0.1 ms; it runs on every opening and after each deletion), and
// one frame of an open spread built and batched by the 2D view without the device (under 0.2 ms
// of processor time, within a screen's 0.5 ms share of a frame).
#include "BenchGame.h"
#include "BenchRatio.h"

#include "firm/Firm.h"
#include "food/FoodMenuArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "interior/OccupierArray.h"
#include "screens/menu/FdMenuIn.h"
#include "tables/BeverageRes.h"
#include "tables/FirmRes.h"
#include "tables/FoodMenuBgRes.h"
#include "ui/BmpRes.h"
#include "ui/PopUpWin.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <cstdio>
#include <memory>

namespace {
constexpr int DISHES = 120;
constexpr int SET_LINES = 8;

// The restaurant's menu, the known recipes and their records gone again.
void forget_menu_world(Firm& firm) {
    food_menu_array.deinit();
    recipe_array.deinit();
    recipe_res.recipes.clear();
    recipe_res.types.clear();
    firm.food_menu_recno = 0;
    occupier_array.slots.clear();
}
} // namespace

static void BuildAndPaginate120Dishes(benchmark::State& state) {
    auto firm = std::make_unique<Firm>();
    firm->occupier_type = OCCUPIER_FIRM;
    firm->cuisine_class = 1;
    occupier_array.append(firm.get());
    for (int t = 1; t <= 17; ++t) {
        RecipeType type{};
        type.id = int16_t(t);
        type.max_per_page = SET_LINES;
        recipe_res.types.push_back(type);
    }
    for (int d = 1; d <= DISHES; ++d) {
        RecipeInfo& info = recipe_res.recipes.emplace_back();
        std::snprintf(info.code, sizeof info.code, "R%03d", d);
        info.id = int16_t(d);
        info.type_list = {int16_t(1 + d % 5)};
        info.class_list = {1};
        auto r = std::make_unique<Recipe>();
        r->recipe = int16_t(d);
        r->index = int16_t(d);
        recipe_array.add(std::move(r));
    }
    firm->create_food_menu();
    FoodMenu& m = *firm->get_food_menu();
    for (int d = 1; d <= DISHES; ++d) {
        auto dish = std::make_unique<FoodMenuDish>();
        dish->recipe = int16_t(d);
        dish->menu = m.id;
        m.dishes.push_back(std::move(dish));
    }
    for (FoodMenuPage* page : {&m.page1, &m.page2})
        for (int k = 1; k <= SET_LINES; ++k) {
            auto e = std::make_unique<FoodMenuPageEntry>();
            e->id = int16_t(k);
            e->kind = int16_t(1 + k % 5);
            e->dish = m.get_dish(k);
            page->entries.push_back(std::move(e));
        }
    FdMenuIn& book = food_menu_interface;
    // The book's texture is not taken here: a benchmark has no texture directory.
    Texture* held = reinterpret_cast<Texture*>(&book);
    book.book_texture = held;
    for (auto _ : state) {
        book.build_lines(m.id);
        benchmark::DoNotOptimize(book.page_count);
    }
    state.counters["pages"] = book.page_count;
    book.free_lines();
    book.release_spare_lines();
    book.book_texture = nullptr;
    book.menu_id = 0;
    forget_menu_world(*firm);
}
BENCHMARK(BuildAndPaginate120Dishes)->Unit(benchmark::kMicrosecond);

// One frame of the book open on a spread of six dishes with their stars, prices and buttons:
// its layer passes queued, the 2D view's batch then emptied without the device.
static void OpenSpreadFrameBatchedOnly(benchmark::State& state) {
    if (!open_bench_game()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    cur_game.load_tuning(); // the dishes' ratings
    food_menu_res.load("FOODMENU");
    popup_win_res.load("POPUPWIN");
    firm_res.init_code();
    food_menu_bg_res.init();
    auto firm = std::make_unique<Firm>();
    firm->occupier_type = OCCUPIER_FIRM;
    firm->cuisine_class = 1;
    firm->firm_kind = 1;
    std::snprintf(firm->name, sizeof firm->name, "Corner Bistro");
    occupier_array.append(firm.get());
    for (int t = 1; t <= 17; ++t) {
        RecipeType type{};
        type.id = int16_t(t);
        std::snprintf(type.code, sizeof type.code, "T%d", t);
        std::snprintf(type.name, sizeof type.name, "Course %d", t);
        type.max_per_page = 10;
        type.max_on_menu = 20;
        recipe_res.types.push_back(type);
    }
    for (int d = 1; d <= 6; ++d) {
        RecipeInfo& info = recipe_res.recipes.emplace_back();
        std::snprintf(info.code, sizeof info.code, "R%03d", d);
        std::snprintf(info.name, sizeof info.name, "Dish number %d", d);
        std::snprintf(info.display_name, sizeof info.display_name, "Dish number %d", d);
        info.id = int16_t(d);
        info.type_list = {1};
        info.class_list = {1};
        info.price = 4.5f + float(d);
        info.base_rating = int16_t(40 + 10 * d);
        recipe_array.add_recipe(info.id, false, 0);
    }
    firm->create_food_menu();
    FoodMenu& m = *firm->get_food_menu();
    m.background = 1;
    for (int d = 1; d <= 6; ++d)
        m.add_dish(int16_t(d), recipe_array.get(d)->price, 1, "", 0);
    FdMenuIn& book = food_menu_interface;
    book.init();
    city_view.selected_firm = city_view.cached_selected_firm = firm.get();
    book.set_menu(m.id);
    book.is_open = 1;
    book.open();
    book.update();
    const auto frame = [&book] {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
            book.disp(layer, 1);
            book.disp_popups(layer);
        }
        view_2d.clear();
    };
    frame(); // the lines take their places
    if (book.left_page != 1) state.SkipWithError("the book did not open on its first spread");
    for (auto _ : state)
        frame();
    state.counters["lines"] = book.sections[1].count();
    book.close();
    book.deinit();
    city_view.selected_firm = city_view.cached_selected_firm = nullptr;
    forget_menu_world(*firm);
    food_menu_bg_res.deinit();
    firm_res.deinit();
    cur_game.free_tuning();
}
BENCHMARK(OpenSpreadFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

// Built on every opening and after each deletion: within a tenth of a millisecond; a frame
// within 0.2 ms.
static const int budget_rows = [] {
    bench_budget_row("build and lay out a 120-dish menu", "BuildAndPaginate120Dishes", 0.0001);
    bench_budget_row("a frame of the open book's spread, batched", "OpenSpreadFrameBatchedOnly", 0.0002);
    return 0;
}();
