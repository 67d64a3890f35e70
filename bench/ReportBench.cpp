// Speed of the report screens over a world of 8 cities and 300 restaurants, 60 of them the
// player's: the six per-tick updates with every report screen closed (under 20 us, 1 % of the
// 2 ms tick), and one frame of the open report centre on the report tab at 1024 x 768, built and
// batched by the 2D view without the device (under 0.1 ms of processor time). One frame of the
// report tab's income page for all 60 of the player's restaurants in this month (the period that
// adds up every restaurant's running costs), with the period list open, is held under 0.25 ms:
// half a screen's 0.5 ms share, the frame taking the rest. Building the chooser's drop box for
// 8 cities, 10 chains and the 60 restaurants (on every opening and change of counts) is held
// under 0.5 ms, and one frame of the restaurant pane's list page at 1024 x 768 (35 rows shown),
// batched only, under 0.25 ms. One frame of the goal page with three goals in each list and the
// deadline gauge, batched only, is held under 0.2 ms; sorting the lists tab's restaurant list
// by a name or a number column under 0.5 ms each, and one frame of it under 0.25 ms.
#include "BenchFiles.h"
#include "BenchGame.h"
#include "BenchRatio.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "core/DateInfo.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "core/DateInfo.h"
#include "core/Mem.h"
#include "food/FoodMenu.h"
#include "food/OpinRes.h"
#include "food/OpinionArray.h"
#include "food/FoodMenuBeverage.h"
#include "food/FoodMenuDish.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "screens/report/PeriodSums.h"
#include "tables/BeverageRes.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "interior/OccupierArray.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "screens/report/RepoGoal.h"
#include "screens/report/RepoList.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RestPane.h"
#include "shell/Sys.h"
#include "tables/EndCondRes.h"
#include "tables/GamePlayRes.h"
#include "tables/RestaurantNameRes.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int CITIES = 8, FIRMS = 300, PLAYER_EVERY = 5; // every fifth restaurant is the player's

// The world the benchmarks draw, built once over the bench game.
void build_world() {
    report_panel_res.load("REPORT");
    report_report_res.load("REPOREPO");
    // The cities and restaurants belong to their arrays, which free them at exit.
    for (int c = 0; c < CITIES; ++c) {
        City* listed = new City;
        listed->city_id = int16_t(c + 1);
        city_array.cities.add(&listed);
    }
    group_array.add(1, "Corner", "CB", Color{});
    group_array.add(3, "Rivals", "RV", Color{});
    for (int i = 0; i < FIRMS; ++i) {
        Firm& f = *new Firm;
        const bool player = i % PLAYER_EVERY == 0;
        std::snprintf(f.name, sizeof f.name, "Restaurant %d", i + 1);
        f.city_recno = int16_t(1 + i % CITIES);
        f.group_recno = player ? 1 : 2;
        f.cuisine_class = uint8_t(1 + i % 6);
        f.occupier_type = OCCUPIER_FIRM;
        occupier_array.append(&f);
        firm_array.add(f.recno);
        group_array.get(f.group_recno)->add_firm(f.recno);
        f.add_income(LINE_SALES, 1000.0f + float(i));
        f.add_expense(LINE_FOOD_COST, 300.0f);
        f.add_expense(LINE_WAGES, 200.0f);
        f.set_daily_training_budget(50.0f);
        f.set_daily_advert_budget(80.0f);
        int16_t recno = f.recno;
        city_array.get_city(f.city_recno)->firm_ids.add(&recno);
    }
    for (int chain = 0; chain < 4; ++chain)
        franchise_array.add();
    cur_game.campaign_id = 1;
    cur_game.scenario_id = 5;
    report_panel.create(-1, -1, 0, 0, 0, 1, 0);
    report_report_panel.create(-1, -1, 0, 0, 0, 1, 0);
}

bool open_world(benchmark::State& state) {
    return open_bench_world<build_world>(state);
}

void tick_report_screens() {
    restaurant_panel.update();
    report_panel.update();
    report_management_panel.update();
    report_list_panel.update();
    report_report_panel.update();
    report_goal_panel.update();
}
} // namespace

// The six updates of one tick with the report centre closed and its drop box built.
static void ReportUpdatesClosed(benchmark::State& state) {
    if (!open_world(state)) return;
    report_panel.current_tab = ReportIn::TAB_REPORT;
    report_panel.open();
    report_panel.open_tab();
    report_panel.close();
    for (auto _ : state)
        tick_report_screens();
    benchmark::DoNotOptimize(report_panel.city_rows_built);
}
BENCHMARK(ReportUpdatesClosed)->Unit(benchmark::kMicrosecond);

// One frame of the open frame on the report tab with one restaurant chosen: its three layer
// passes queued into the 2D view's batch, which is then emptied without the device.
static void ReportFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    report_panel.current_tab = ReportIn::TAB_REPORT;
    report_panel.open();
    report_panel.open_tab();
    report_panel.select_mode = ReportIn::SELECT_FIRM;
    report_panel.select_firm = 7;
    report_panel.update();
    bench_batched_frames(state, [&] {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            report_panel.disp(layer);
    });
    report_panel.close();
}
BENCHMARK(ReportFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

// One frame of the income page of all the player's restaurants in this month, with the period
// list open over it: the tab's three layer passes and its overlay, batched only.
static void IncomePageFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    report_panel.current_tab = ReportIn::TAB_REPORT;
    report_panel.select_mode = ReportIn::SELECT_ALL;
    report_report_panel.page = RepoRepo::PAGE_INCOME;
    report_report_panel.period = 0;
    report_panel.open();
    report_panel.open_tab();
    report_report_panel.update();
    report_report_panel.period_list_open = 1;
    bench_batched_frames(state, [&] {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            report_report_panel.disp(layer);
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            report_report_panel.draw_overlay(layer);
    });
    state.counters["restaurants"] = report_report_panel.player_group->firm_count();
    report_panel.close();
}
BENCHMARK(IncomePageFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int budget_rows = [] {
    bench_budget_row("the six report updates of a tick, all closed", "ReportUpdatesClosed", 20e-6);
    bench_budget_row("a frame of the report centre, batched only", "ReportFrameBatchedOnly", 0.1e-3);
    bench_budget_row("a frame of the income page, 60 restaurants, batched only", "IncomePageFrameBatchedOnly",
                     0.25e-3);
    return 0;
}();

// The management tab's training page over the same company, with 20 of its 60 restaurants
// joined into 6 chains: 6 chains and 40 restaurants listed, 14 rows shown.
static void ManagementTrainingFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    static const bool chains_made = [] {
        Firm::load_tuning();
        report_management_res.load("REPOMANA");
        report_management_panel.create(-1, -1, 0, 0, 0, 1, 0);
        Group* company = group_array.get(1);
        int position = 0;
        for (int c = 0; c < 6; ++c) {
            const int chain = franchise_array.add();
            std::snprintf(franchise_array.get(chain)->name, Franchise::NAME_LEN + 1, "Chain %d", c + 1);
            for (int k = 0; k < (c < 2 ? 4 : 3); ++k) {
                Firm* f = company->get_firm(++position);
                f->franchise_recno = int16_t(chain);
                franchise_array.get(chain)->add_firm(f->recno);
            }
        }
        return true;
    }();
    benchmark::DoNotOptimize(chains_made);
    report_panel.current_tab = ReportIn::TAB_MANAGE;
    report_panel.open();
    report_panel.open_tab();
    report_management_panel.page = RepoMana::PAGE_TRAINING;
    report_management_panel.open();
    report_panel.update();
    report_management_panel.update();
    bench_batched_frames(state, [&] {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
            report_panel.disp(layer);
            report_management_panel.disp(layer);
        }
    });
    benchmark::DoNotOptimize(report_management_panel.training_total_rows);
    report_panel.close();
}
BENCHMARK(ManagementTrainingFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int management_budget_rows = [] {
    bench_budget_row("a frame of the management tab's training page, batched only",
                     "ManagementTrainingFrameBatchedOnly", 0.25e-3);
    return 0;
}();

// One frame of the goal tab's goal page with three goals in each list and the deadline gauge: its
// three layer passes queued into the 2D view's batch, which is then emptied without the device.
static void GoalPageFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    static const bool goals_made = [] {
        end_cond_res.init();
        restaurant_name_res.init();
        report_goal_res.load("REPOGOAL");
        report_goal_panel.create(-1, -1, 0, 0, 0, 1, 0);
        const char* kinds[2][3] = {{"Monthly Revenue", "Average Satisfaction", "Number of Restaurants"},
                                   {"Number of Complaints", "Monthly Profit", "Food Rating"}};
        for (int l = 0; l < 2; ++l)
            for (const char* kind : kinds[l])
                cur_game.end_conds[l].emplace_back().set(end_cond_res.find(kind), 1000.0f, 0, 0, 0);
        game_time.year = 2003, game_time.month = 6, game_time.day = 15;
        game_time.start_year = 2002;
        game_time.start_day_no = cur_game.start_day = date_info.date_to_day(2002, 1, 1);
        game_time.day_no = date_info.date_to_day(2003, 6, 15);
        cur_game.deadline_day = date_info.date_to_day(2004, 1, 1);
        return true;
    }();
    benchmark::DoNotOptimize(goals_made);
    report_panel.current_tab = ReportIn::TAB_GOAL;
    report_panel.open();
    report_panel.open_tab();
    report_goal_panel.show_goal_page();
    report_goal_panel.update();
    bench_batched_frames(state, [&] {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            report_goal_panel.disp(layer);
    });
    report_panel.close();
}
BENCHMARK(GoalPageFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int goal_budget_rows = [] {
    bench_budget_row("a frame of the goal page, three goals a list and the gauge, batched only",
                     "GoalPageFrameBatchedOnly", 0.2e-3);
    return 0;
}();

// The lists tab's restaurant list over the player's 60 restaurants, opened.
void open_restaurant_list() {
    static const bool made = [] {
        report_list_res.load("REPOLIST");
        report_list_panel.create(-1, -1, 0, 0, 0, 1, 0);
        return true;
    }();
    benchmark::DoNotOptimize(made);
    report_panel.current_tab = ReportIn::TAB_LIST;
    report_panel.open();
    report_list_panel.open();
    report_list_panel.show();
    report_list_panel.update();
}

// Sorting 300 rows by a name column and by a number column, once per click.
static void RestaurantListSort(benchmark::State& state) {
    if (!open_world(state)) return;
    open_restaurant_list();
    // Every restaurant of the world as a row, so that the sort meets 300.
    std::vector<RepoList::RestaurantRow>& rows = report_list_panel.restaurant_rows;
    rows.clear();
    for (int c = 1; c <= city_array.size(); ++c)
        for (int p = 1; p <= city_array.get_city(c)->get_firm_count(); ++p)
            rows.push_back({int16_t(c), int16_t(p), city_array.get_city(c)->get_firm(p)->recno});
    const int32_t column = int32_t(state.range(0));
    for (auto _ : state)
        report_list_panel.sort_rows(column);
    state.counters["rows"] = double(report_list_panel.restaurant_rows.size());
    report_panel.close();
}
BENCHMARK(RestaurantListSort)->Arg(0)->Arg(17)->Unit(benchmark::kMicrosecond);

// One frame of the restaurant list with 13 lines and four columns, batched only.
static void RestaurantListFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    open_restaurant_list();
    bench_batched_frames(state, [&] {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            report_list_panel.disp(layer);
    });
    report_panel.close();
}
BENCHMARK(RestaurantListFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int list_budget_rows = [] {
    bench_budget_row("sorting the restaurant list by its name column", "RestaurantListSort/0", 0.5e-3);
    bench_budget_row("sorting the restaurant list by a number column", "RestaurantListSort/17", 0.5e-3);
    bench_budget_row("a frame of the restaurant list, 13 lines, four columns, batched only",
                     "RestaurantListFrameBatchedOnly", 0.25e-3);
    return 0;
}();

// The player's chains: 10, each on one restaurant of the player that is in no chain yet.
void make_ten_player_chains() {
    Group* company = group_array.get(1);
    int chains = 0;
    for (int n = 1; n <= franchise_array.size(); ++n)
        chains += ReportIn::is_player_franchise(n) ? 1 : 0;
    for (int p = company->firm_count(); p >= 1 && chains < 10; --p) {
        Firm* f = company->get_firm(p);
        if (f->franchise_recno) continue;
        const int chain = franchise_array.add();
        std::snprintf(franchise_array.get(chain)->name, Franchise::NAME_LEN + 1, "Pane Chain %d", chains + 1);
        f->franchise_recno = int16_t(chain);
        franchise_array.get(chain)->add_firm(f->recno);
        ++chains;
    }
}

// Both sections of the drop box built again, as an opening after a change of counts does.
static void DropBoxBuild(benchmark::State& state) {
    if (!open_world(state)) return;
    make_ten_player_chains();
    report_panel.current_tab = ReportIn::TAB_REPORT;
    report_panel.open();
    for (auto _ : state) {
        report_panel.build_franchise_rows();
        report_panel.build_city_rows();
    }
    state.counters["rows"] = report_panel.row_count;
    state.counters["chains"] = report_panel.franchise_row_count;
}
BENCHMARK(DropBoxBuild)->Unit(benchmark::kMicrosecond);

// One frame of the restaurant pane's list page at 1024 x 768: its three layer passes queued into
// the 2D view's batch, which is then emptied without the device.
static void RestPaneListFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    static const bool loaded = [] {
        restaurant_panel_res.load("RESTPANE");
        return true;
    }();
    benchmark::DoNotOptimize(loaded);
    restaurant_panel.init();
    restaurant_panel.page = RestPane::PAGE_LIST;
    restaurant_panel.load_textures();
    restaurant_panel.open();
    restaurant_panel.update();
    bench_batched_frames(state, [&] {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            restaurant_panel.disp(layer);
    });
    state.counters["rows shown"] = restaurant_panel.visible_rows;
    state.counters["rows"] = restaurant_panel.row_count;
    restaurant_panel.close();
}
BENCHMARK(RestPaneListFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int chooser_budget_rows = [] {
    bench_budget_row("building the drop box, 8 cities, 10 chains, 60 restaurants", "DropBoxBuild", 0.5e-3);
    bench_budget_row("a frame of the restaurant pane's list, 35 rows, batched only",
                     "RestPaneListFrameBatchedOnly", 0.25e-3);
    return 0;
}();

// The sales page over the 60 restaurants of the player's: each menu holds the 40 recipes of its
// restaurant's division and 12 beverages, with ten years of sales. Gathering the rows for all
// restaurants (on every opening, period step and change of selection) is held under 2 ms, one
// frame of the page since the start (119 months) under a screen's 0.5 ms share.
namespace {
constexpr int SALES_RECIPES_PER_DIVISION = 40, SALES_BEVERAGES = 12;

void make_sales_menus() {
    static bool made = false;
    if (made) return;
    made = true;
    for (int16_t t = 1; t <= 17; ++t) {
        RecipeType type{};
        type.id = t;
        std::snprintf(type.name, sizeof type.name, "Course %d", t);
        recipe_res.types.push_back(type);
    }
    for (int r = 1; r <= 3 * SALES_RECIPES_PER_DIVISION; ++r) {
        const int division = 1 + (r - 1) / SALES_RECIPES_PER_DIVISION;
        RecipeInfo& info = recipe_res.recipes.emplace_back();
        info.id = int16_t(r);
        std::snprintf(info.display_name, sizeof info.display_name, "Dish %d", r);
        info.type_list = {int16_t(5 * (division - 1) + 1 + r % 5)};
        auto known = std::make_unique<Recipe>();
        known->recipe = int16_t(r);
        recipe_array.add(std::move(known));
    }
    if (beverage_res.rec_count < SALES_BEVERAGES) {
        beverage_res.rec_array = static_cast<BeverageInfo*>(mem_alloc_zero(SALES_BEVERAGES * sizeof(BeverageInfo)));
        beverage_res.rec_count = SALES_BEVERAGES;
        for (int b = 1; b <= SALES_BEVERAGES; ++b) {
            BeverageInfo& info = beverage_res.rec_array[b - 1];
            info.number = int16_t(b);
            std::snprintf(info.name, sizeof info.name, "Drink %d", b);
            info.recipe_type = int16_t(16 + b % 2);
            info.cost = 0.5f;
        }
    }
    Group* company = group_array.get(1);
    for (int p = 1; p <= company->firm_count(); ++p) {
        Firm& f = *company->get_firm(p);
        if (!f.get_food_menu()) f.create_food_menu();
        FoodMenu& menu = *f.get_food_menu();
        const int division = RecipeRes::get_class_division(f.cuisine_class);
        for (int k = 1; k <= SALES_RECIPES_PER_DIVISION; ++k) {
            auto d = std::make_unique<FoodMenuDish>();
            d->recipe = int16_t((division - 1) * SALES_RECIPES_PER_DIVISION + k);
            d->menu = menu.id;
            menu.dishes.push_back(std::move(d));
        }
        for (int b = 1; b <= SALES_BEVERAGES; ++b) {
            auto nb = std::make_unique<FoodMenuBeverage>();
            nb->beverage = int16_t(b);
            nb->menu = menu.id;
            menu.beverages.push_back(std::move(nb));
        }
        for (int m = 0; m < FoodMenuDish::HISTORY_MONTHS; ++m) {
            for (int k = 1; k <= menu.get_dish_count(); ++k) {
                FoodMenuDish& d = *menu.get_dish(k);
                d.history_a[m] = int16_t((m + k + p) % 9);
                d.history_b[m] = uint8_t(40 + (m + k) % 50);
                d.history_c[m] = d.history_a[m] ? 9.0f + float(k % 7) : 0.0f;
            }
            for (int b = 1; b <= menu.get_beverage_count(); ++b) {
                FoodMenuBeverage& d = *menu.get_beverage(b);
                d.history_a[m] = int16_t((m + b) % 5);
                d.history_b[m] = d.history_a[m] ? 2.5f : 0.0f;
            }
        }
    }
}

// Every division in play and ten years gone, for the length of a benchmark.
struct SalesGame {
    int16_t campaign = cur_game.campaign_id;
    GameTime time = game_time;
    SalesGame() {
        cur_game.campaign_id = 2;
        game_time.start_day_no = date_info.date_to_day(1990, 3, 1);
        game_time.start_year = 1990;
        game_time.year = 2002, game_time.month = 6, game_time.day = 15;
    }
    ~SalesGame() {
        cur_game.campaign_id = campaign;
        game_time = time;
    }
};
} // namespace

static void SalesRowsBuild(benchmark::State& state) {
    if (!open_world(state)) return;
    make_sales_menus();
    SalesGame game;
    report_panel.select_mode = ReportIn::SELECT_ALL;
    report_report_panel.player_group = group_array.get(1);
    report_report_panel.period = PERIOD_SINCE_START;
    report_report_panel.update();
    for (auto _ : state)
        report_report_panel.build_sales_rows();
    int rows = 0;
    for (int g = 1; g <= RepoRepo::SALES_GROUP_COUNT; ++g)
        rows += report_report_panel.sales_groups[g].rows.count;
    state.counters["rows"] = rows;
}
BENCHMARK(SalesRowsBuild)->Unit(benchmark::kMicrosecond);

static void SalesPageFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    make_sales_menus();
    SalesGame game;
    report_panel.current_tab = ReportIn::TAB_REPORT;
    report_panel.select_mode = ReportIn::SELECT_ALL;
    report_report_panel.page = RepoRepo::PAGE_SALES;
    report_report_panel.period = PERIOD_SINCE_START;
    report_panel.open();
    report_panel.open_tab();
    report_report_panel.update();
    report_report_panel.build_sales_rows();
    bench_batched_frames(state, [&] {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            report_report_panel.disp(layer);
    });
    state.counters["months"] = report_report_panel.months_elapsed;
    state.counters["lines"] = report_report_panel.sales_line_count;
    report_report_panel.page = RepoRepo::PAGE_RATING;
    report_report_panel.period = 0;
    report_panel.close();
}
BENCHMARK(SalesPageFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int sales_budget_rows = [] {
    bench_budget_row("gathering the sales rows, 60 restaurants of 40 dishes and 12 beverages", "SalesRowsBuild",
                     2e-3);
    bench_budget_row("a frame of the sales page since the start, batched only", "SalesPageFrameBatchedOnly", 0.5e-3);
    return 0;
}();

// The complaints page rebuilds every tick while it shows: over 60 restaurants holding 100
// opinions each, a third of them repeats of another, a tick in which no opinion changed (the
// rows kept) takes under a tenth of the 2 ms tick, and a tick that merges them all anew under a
// quarter. One frame
// of the graph page with all twelve series over 120 months is held under 0.25 ms.
namespace {
void make_opinions() {
    static bool made = false;
    if (made) return;
    made = true;
    std::string rules;
    for (int id = 1; id <= 40; ++id)
        rules += "[ID]" + std::to_string(id) + "\r\n[CLASS]SERV_QUALITY\r\n[TYPE]SERV_QUALITY\r\n[STR]The guest's opinion number " +
                 std::to_string(id) + " about the restaurant\r\n[COND]1\r\n[SERIOUS]" + std::to_string(1 + id % 10) +
                 "\r\n";
    std::vector<uint8_t> bytes;
    if (opinion_res.compile_text(rules, "bench.txt", bytes) != 0 || !opinion_res.read_bytes(bytes.data(), bytes.size()))
        return;
    Group* company = group_array.get(1);
    for (int p = 1; p <= company->firm_count(); ++p) {
        Firm* f = company->get_firm(p);
        for (int k = 0; k < 100; ++k) {
            // Two thirds of a restaurant's opinions are of their own kind, a third repeat one.
            const int id = k % 3 == 2 ? 1 + (k / 3) % 40 : 1 + (k + p) % 40;
            Opinion* op = opinion_array.get(opinion_array.add_opinion(id, 0, f->recno));
            op->level = 1;
            if (k % 3 != 2) {
                op->has_own_text = true;
                op->own_text = "The guest at table " + std::to_string(k) + " of restaurant " + std::to_string(p) +
                               " found the dish too salty";
            }
        }
    }
}
} // namespace

// Each tick's rebuild of the page over every opinion of the company; `changed` makes every
// tick one after a change, which merges all the opinions again.
static void complaints_ticks(benchmark::State& state, bool changed) {
    if (!open_world(state)) return;
    make_opinions();
    report_panel.select_mode = ReportIn::SELECT_ALL;
    report_report_panel.player_group = group_array.get(1);
    for (auto _ : state) {
        if (changed) report_report_panel.complaint_key = 0;
        report_report_panel.build_complaints();
    }
    state.counters["opinions"] = report_report_panel.opinion_total;
    state.counters["rows"] = report_report_panel.complaint_rows->count;
}
static void ComplaintsRebuild(benchmark::State& state) {
    complaints_ticks(state, false);
}
BENCHMARK(ComplaintsRebuild)->Unit(benchmark::kMicrosecond);
static void ComplaintsMerge(benchmark::State& state) {
    complaints_ticks(state, true);
}
BENCHMARK(ComplaintsMerge)->Unit(benchmark::kMicrosecond);

static void GraphPageFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    SalesGame game; // ten years gone: every series over 120 months
    Group* company = group_array.get(1);
    for (int m = 0; m < 120; ++m) {
        company->profit_history[m] = float(m * 37 % 500) - 100.0f;
        company->satisfaction_history[m] = float(m % 100);
        company->customer_count_history[m] = int16_t(m * 13 % 900);
        company->food_rating_history[m] = float(m % 80);
    }
    report_panel.current_tab = ReportIn::TAB_REPORT;
    report_panel.select_mode = ReportIn::SELECT_ALL;
    report_report_panel.page = RepoRepo::PAGE_GRAPH;
    report_report_panel.period = PERIOD_SINCE_START;
    report_panel.open();
    report_panel.open_tab();
    report_report_panel.update();
    for (int i = 1; i <= RepoRepo::CHECK_BOX_COUNT; ++i)
        report_report_panel.check_boxes[i].pressed = 1;
    bench_batched_frames(state, [&] {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            report_report_panel.disp(layer);
    });
    for (int i = 1; i <= RepoRepo::CHECK_BOX_COUNT; ++i)
        report_report_panel.check_boxes[i].pressed = i <= 3 ? 1 : 0;
    report_report_panel.page = RepoRepo::PAGE_RATING;
    report_report_panel.period = 0;
    report_panel.close();
}
BENCHMARK(GraphPageFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int page_budget_rows = [] {
    bench_budget_row("rebuilding the complaints, 60 restaurants of 100 opinions, none changed", "ComplaintsRebuild",
                     0.2e-3);
    bench_budget_row("merging the complaints anew after a change, 60 restaurants of 100 opinions",
                     "ComplaintsMerge", 0.5e-3);
    bench_budget_row("a frame of the graph page, 12 series over 120 months, batched only", "GraphPageFrameBatchedOnly",
                     0.25e-3);
    return 0;
}();
