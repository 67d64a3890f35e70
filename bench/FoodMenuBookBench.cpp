// Speed of the food-menu book: the lines of a 120-dish menu with both set menus full built and
// laid out on their pages (under 0.1 ms; it runs on every opening and after each deletion), and
// one frame of an open spread built and batched by the 2D view without the device (under 0.2 ms
// of processor time, within a screen's 0.5 ms share of a frame); a page turn's start (under
// 4 ms, once per turn) and a frame while the page turns (under 0.5 ms).
#include "BenchGame.h"
#include "BenchRatio.h"

#include "firm/Firm.h"
#include "food/FoodMenuArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "interior/OccupierArray.h"
#include "mesh/ModelDir.h"
#include "mesh/Actor.h"
#include "screens/menu/FdMenuIn.h"
#include "tables/AnimationRes.h"
#include "tables/BeverageRes.h"
#include "tables/FirmRes.h"
#include "tables/FoodMenuBgRes.h"
#include "ui/BmpRes.h"
#include "ui/PopUpWin.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <cstdio>
#include <filesystem>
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

static void BuildAndPaginate120Dishes(benchmark::State& state) {
    // The book's bitmap set loaded, as in play: each line's buttons find their bitmaps in it.
    if (!open_bench_game()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    food_menu_res.load("FOODMENU");
    if (!food_menu_res.find("cs_U")) state.SkipWithError("the book's bitmap set has no chef button");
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
    // A build that made no line measured nothing: its row fails.
    int32_t lines = 0;
    for (const FdMenuSection& section : book.sections)
        lines += section.count();
    state.counters["work"] = lines;
    book.free_lines();
    book.release_spare_lines();
    book.book_texture = nullptr;
    book.menu_id = 0;
    forget_menu_world(*firm);
}
BENCHMARK(BuildAndPaginate120Dishes)->Unit(benchmark::kMicrosecond);

// The book open on a spread of six dishes with their stars, prices and buttons, on the game's
// window; gone again with `close`. Null when there is no device.
struct SpreadWorld {
    std::unique_ptr<Firm> firm;

    bool open() {
        if (!open_bench_game()) return false;
        cur_game.load_tuning(); // the dishes' ratings
        food_menu_res.load("FOODMENU");
        popup_win_res.load("POPUPWIN");
        firm_res.init_code();
        food_menu_bg_res.init();
        firm = std::make_unique<Firm>();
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
        frame(); // the lines take their places
        return true;
    }
    // One frame of the book: its layer passes queued, the 2D view's batch then emptied.
    static void frame() {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
            food_menu_interface.disp(layer, 1);
            food_menu_interface.disp_popups(layer);
        }
        view_2d.clear();
    }
    void close() {
        FdMenuIn& book = food_menu_interface;
        book.close();
        book.deinit();
        city_view.selected_firm = city_view.cached_selected_firm = nullptr;
        forget_menu_world(*firm);
        food_menu_bg_res.deinit();
        firm_res.deinit();
        cur_game.free_tuning();
    }
};

// The page models, their animations and textures of the game folder for the page turns.
bool open_page_models() {
    namespace fs = std::filesystem;
    static int opened = 0;
    if (opened) return opened > 0;
    for (const char* folder : {"MODEL", "ANIM", "TEXTURE"})
        fs::copy(fs::path(MV_GAME_DIR) / folder, fs::current_path() / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    model_dir.rescan(1);
    animation_res.init();
    opened = animation_res.find_set("PAGERL") ? 1 : -1;
    return opened > 0;
}
} // namespace

static void OpenSpreadFrameBatchedOnly(benchmark::State& state) {
    SpreadWorld world;
    if (!world.open()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    if (food_menu_interface.left_page != 1) state.SkipWithError("the book did not open on its first spread");
    for (auto _ : state)
        SpreadWorld::frame();
    state.counters["lines"] = food_menu_interface.sections[1].count();
    world.close();
}
BENCHMARK(OpenSpreadFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

// A page turn's start: the page model loaded, the turning page copied from the screen and the
// revealed one drawn into the canvas; the turn then given up again.
static void PageTurnStart(benchmark::State& state) {
    SpreadWorld world;
    if (!world.open() || !open_page_models()) {
        state.SkipWithError("no offscreen device or page models");
        return;
    }
    FdMenuIn& book = food_menu_interface;
    for (auto _ : state) {
        book.set_turn(2);
        book.start_page_turn();
        state.PauseTiming();
        if (!book.turn_actor) state.SkipWithError("the turn did not start");
        book.remove_turn_actor();
        book.turn_kind = 0;
        state.ResumeTiming();
    }
    world.close();
}
BENCHMARK(PageTurnStart)->Unit(benchmark::kMicrosecond);

// One frame while the page turns: the book's passes batched and the page actor rendered by the
// book's 3D view.
static void PageTurnFrame(benchmark::State& state) {
    SpreadWorld world;
    if (!world.open() || !open_page_models()) {
        state.SkipWithError("no offscreen device or page models");
        return;
    }
    FdMenuIn& book = food_menu_interface;
    book.set_turn(2);
    book.start_page_turn();
    if (!book.turn_actor) state.SkipWithError("the turn did not start");
    for (auto _ : state) {
        SpreadWorld::frame();
        book.render_turn();
    }
    world.close();
}
BENCHMARK(PageTurnFrame)->Unit(benchmark::kMicrosecond);

// Built on every opening and after each deletion: within a tenth of a millisecond; a frame
// within 0.2 ms.
static const int budget_rows = [] {
    bench_budget_row("build and lay out a 120-dish menu", "BuildAndPaginate120Dishes", 0.0001);
    bench_budget_row("a frame of the open book's spread, batched", "OpenSpreadFrameBatchedOnly", 0.0002);
    bench_budget_row("a page turn's start: the page captured and the revealed page drawn", "PageTurnStart", 0.004);
    bench_budget_row("a frame of the book while a page turns, the page rendered", "PageTurnFrame", 0.0005);
    return 0;
}();
