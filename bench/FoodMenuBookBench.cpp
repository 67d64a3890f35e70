// Speed of the food-menu book's pages: the lines of a 120-dish menu with both set menus full
// built and laid out on their pages (under 0.1 ms; it runs on every opening and after each
// deletion).
#include "BenchRatio.h"

#include "firm/Firm.h"
#include "food/FoodMenuArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "interior/OccupierArray.h"
#include "screens/menu/FdMenuIn.h"

#include <cstdio>
#include <memory>

namespace {
constexpr int DISHES = 120;
constexpr int SET_LINES = 8;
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
    food_menu_array.deinit();
    recipe_array.deinit();
    recipe_res.recipes.clear();
    recipe_res.types.clear();
    firm->food_menu_recno = 0;
    occupier_array.slots.clear();
}
BENCHMARK(BuildAndPaginate120Dishes)->Unit(benchmark::kMicrosecond);

// Built on every opening and after each deletion: within a tenth of a millisecond.
static const int budget_rows = [] {
    bench_budget_row("build and lay out a 120-dish menu", "BuildAndPaginate120Dishes", 0.0001);
    return 0;
}();
