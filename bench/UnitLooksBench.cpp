// Drawing people's names: 1,000 random first words of one country and gender from the sample
// name table, as a restaurant's new customers draw them. Budget: under 1 ms.
#include "BenchRatio.h"
#include "core/GameSet.h"
#include "core/Misc.h"
#include "item/UnitNameRes.h"
#include "tables/CountryRes.h"

#include <benchmark/benchmark.h>

#include <filesystem>

static void UnitNameDraw1000ForCountryAndGender(benchmark::State& state) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MV_GAME_DIR);
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    country_res.init();
    unit_name_res.init();
    const int32_t country = country_res.find("BAYLAND");
    misc.set_random_seed(1);
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(unit_name_res.random_name(country, UnitName::FEMALE, true, false));
    unit_name_res.deinit();
    country_res.deinit();
    game_set.deinit();
    std::filesystem::current_path(here);
}
BENCHMARK(UnitNameDraw1000ForCountryAndGender)->Unit(benchmark::kMicrosecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("1,000 names of one country and gender", "UnitNameDraw1000ForCountryAndGender", 0.001);
    return 0;
}();
