// Speed of the recipe research and the popularity ranking: a research day step with 30 funded
// lines over a catalogue of 2,000 graded recipes under 0.5 ms (the steady day, and the first
// day, which draws every line's target from the whole catalogue), and sorting a ranking of
// 500 chefs under 0.2 ms.
#include "BenchRatio.h"
#include "food/PopRank.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "food/RecipeResearch.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffRes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {
constexpr int RECIPES = 2000;
constexpr int CHEFS = 500;

// Every recipe is graded, of one class and a type of the class's division; thresholds so high
// that no target is reached while the benchmark runs.
void set_up_catalogue() {
    const std::string text = "{RESEARCH}\r\n[PROGRES1]1e9\r\n[PROGRES2]1e9\r\n[PROGRES3]1e9\r\n[PROGRES4]1e9\r\n"
                             "[PROGRES5]1e9\r\n~\r\n";
    game_play_res.free();
    game_play_res.read_member(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    recipe_res.recipes.clear();
    recipe_res.recipes.resize(RECIPES);
    for (int n = 1; n <= RECIPES; ++n) {
        RecipeInfo& r = recipe_res.recipes[size_t(n - 1)];
        r.id = int16_t(n);
        std::snprintf(r.code, sizeof r.code, "R%04d", n);
        const int16_t cuisine_class = int16_t(1 + n % 6);
        const int16_t division = int16_t(RecipeRes::get_class_division(cuisine_class));
        r.class_list = {cuisine_class};
        r.type_list = {int16_t((division - 1) * 5 + 1 + (n / 6) % 5)};
        r.graded = 1;
        r.grade = int16_t(1 + (n / 30) % 5);
    }
    recipe_research.init();
    for (int32_t n = 1; n <= recipe_research.line_count(); ++n)
        recipe_research.get_line(n)->budget = 500;
}

void tear_down_catalogue() {
    recipe_research.clear();
    recipe_res.recipes.clear();
    game_play_res.free();
}
} // namespace

static void ResearchDayStep(benchmark::State& state) {
    set_up_catalogue();
    recipe_research.process();
    for (auto _ : state)
        benchmark::DoNotOptimize(recipe_research.process());
    if (recipe_research.active_count != RecipeResearch::LINE_COUNT) state.SkipWithError("a line stopped");
    tear_down_catalogue();
}
BENCHMARK(ResearchDayStep)->Unit(benchmark::kMicrosecond);

static void ResearchFirstDay(benchmark::State& state) {
    set_up_catalogue();
    for (auto _ : state) {
        state.PauseTiming();
        recipe_research.init();
        for (int32_t n = 1; n <= recipe_research.line_count(); ++n)
            recipe_research.get_line(n)->budget = 500;
        state.ResumeTiming();
        benchmark::DoNotOptimize(recipe_research.process());
    }
    tear_down_catalogue();
}
BENCHMARK(ResearchFirstDay)->Unit(benchmark::kMicrosecond);

static void ChefRankingSort(benchmark::State& state) {
    staff_res.records.clear();
    for (int n = 1; n <= CHEFS; ++n) {
        StaffInfo& s = staff_res.records.emplace_back();
        s.staff_id = int16_t(n);
        s.unit_id = StaffRes::CHEF;
        s.reputation = int16_t((n * 37) % 101);
        std::snprintf(s.full_name, sizeof s.full_name, "%s Chef %d", n % 2 ? "alma" : "Bruno", (n * 13) % 97);
    }
    pop_rank.init();
    for (auto _ : state) {
        state.PauseTiming();
        // Back to staff-record order, so every round sorts the same work.
        for (int32_t i = 0; i < pop_rank.chef_count; ++i)
            pop_rank.chefs[i] = int16_t(i + 1);
        pop_rank.chefs_unsorted = 1;
        state.ResumeTiming();
        benchmark::DoNotOptimize(pop_rank.get_chef(1));
    }
    pop_rank.deinit();
    staff_res.records.clear();
}
BENCHMARK(ChefRankingSort)->Unit(benchmark::kMicrosecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a research day step, 30 funded lines over 2,000 recipes", "ResearchDayStep", 0.0005);
    bench_budget_row("the first research day, drawing 30 targets from 2,000 recipes", "ResearchFirstDay", 0.0005);
    bench_budget_row("sorting a ranking of 500 chefs", "ChefRankingSort", 0.0002);
    return 0;
}();
