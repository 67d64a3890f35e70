// The opinion rules: compiling the sample rule source, and evaluating all 53 sample opinions
// for one customer: with variables from a fixed table (the evaluator's own time) and measured
// on a guest of a restaurant with a menu of 30 dishes and 10 beverages.
// Targets: compiling under 10 ms, the 53 opinions under 20 microseconds.
#include "../tests/firm/FirmTestSupport.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "food/OpinEval.h"
#include "food/OpinMeasure.h"
#include "food/OpinRes.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "interior/OccupierArray.h"
#include "people/UnitCustomer.h"
#include "tables/BeverageRes.h"
#include "tables/GamePlayRes.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/UnitArray.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

// Binary mode keeps the file's line ends as they are. A file that cannot be opened gives an empty
// string, not an error.
std::string sample_source() {
    std::ifstream in(std::string(MV_GAME_DIR) + "/RESOURCE/OPINION.TXT", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Answers from the variable number alone, so the timing holds no game lookups and every pass adds
// up the same levels. Variable 40, for example, gives 40 % 37 = 3.
class FixedMeasure : public OpinionMeasure {
public:
    float measure(int32_t number) override { return float(number % 37); }
};

void BM_OpinionCompileSample(benchmark::State& state) {
    const std::string source = sample_source();
    OpinRes res;
    std::vector<uint8_t> bytes;
    // The source is read before the loop, so disk time stays out of the figure; the byte buffer is
    // reused from one pass to the next.
    for (auto _ : state) {
        if (res.compile_text(source, "OPINION.TXT", bytes))
            state.SkipWithError("the sample does not compile");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_OpinionCompileSample)->Unit(benchmark::kMillisecond);

void BM_OpinionEvaluateAll(benchmark::State& state) {
    OpinRes res;
    std::vector<uint8_t> bytes;
    // The two calls report in opposite senses: compile_text returns non-zero on failure,
    // read_bytes returns zero.
    if (res.compile_text(sample_source(), "OPINION.TXT", bytes) ||
        !res.read_bytes(bytes.data(), bytes.size())) {
        state.SkipWithError("the sample does not compile");
        return;
    }
    FixedMeasure measure;
    for (auto _ : state) {
        int32_t sum = 0;
        // Opinion ids start at 1, so the count itself is the last id. Handing the sum to
        // DoNotOptimize keeps the compiler from dropping the evaluations.
        for (int32_t id = 1; id <= res.opinion_count(); ++id)
            sum += opin_get_level(*res.get(id), measure);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OpinionEvaluateAll)->Unit(benchmark::kMicrosecond);

void BM_OpinionEvaluateAllForAGuest(benchmark::State& state) {
    // This is the global table, not a local one as above, so it has to be emptied again at the
    // end.
    OpinRes& res = opinion_res;
    std::vector<uint8_t> bytes;
    if (res.compile_text(sample_source(), "OPINION.TXT", bytes) || !res.read_bytes(bytes.data(), bytes.size())) {
        state.SkipWithError("the sample does not compile");
        return;
    }
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    constexpr int DISHES = 30, BEVERAGES = 10;
    for (int r = 1; r <= DISHES; ++r) {
        RecipeInfo& info = recipe_res.recipes.emplace_back();
        info.id = int16_t(r);
        info.class_list = {1};
        // Spreads the dishes evenly over types 1 to 5, six to each: recipe 1 gets type 2, recipe 5
        // gets type 1.
        info.type_list = {int16_t(1 + r % 5)};
    }
    beverage_res.rec_array = static_cast<BeverageInfo*>(mem_alloc_zero(BEVERAGES * sizeof(BeverageInfo)));
    beverage_res.rec_count = BEVERAGES;
    Firm firm;
    firm.occupier_type = OCCUPIER_FIRM;
    // The global array now holds the address of a local, so its slots must be cleared before this
    // function returns.
    occupier_array.append(&firm);
    firm.cuisine_class = 1;
    firm.create_food_menu();
    FoodMenu* menu = firm.get_food_menu();
    // Prices run from 5 to 24: dish 19 costs 24, dish 20 costs 5 and dish 30 costs 15.
    for (int r = 1; r <= DISHES; ++r)
        menu->add_dish(recipe_array.add_recipe(r, true, 0), float(5 + r % 20), 1, "", 0);
    for (int b = 1; b <= BEVERAGES; ++b)
        menu->add_beverage(b, 4);
    auto* v = new Visitor;
    v->food_expectation = 60;
    visitor_array.entries = {v};
    UnitCustomer guest;
    guest.recno = 1;
    stand_on_test_storey(guest, firm);
    guest.visitor_id = 1;
    guest.order_count = 1;
    guest.order_items[0] = UnitCustomerOrderItem{1, 2, 5.0f, 0, UnitCustomerOrderItem::ORDERED, 40};
    unit_array.units = {&guest};
    game_time.minutes = 19 * 60;
    for (auto _ : state) {
        int32_t sum = 0;
        for (int32_t id = 1; id <= res.opinion_count(); ++id)
            sum += opin_customer_level(*res.get(id), guest);
        benchmark::DoNotOptimize(sum);
    }
    // The guest is a local, so its pointer is only dropped; the visitor came from new and goes
    // through free_all.
    unit_array.units.clear();
    visitor_array.free_all();
    food_menu_array.deinit();
    recipe_array.deinit();
    // The menus are already gone, so the firm must not keep a menu number when it is destroyed at
    // the end of the function.
    firm.food_menu_recno = 0;
    occupier_array.slots.clear();
    beverage_res.deinit();
    recipe_res.recipes.clear();
    res.deinit();
    game_play_res.free();
}
BENCHMARK(BM_OpinionEvaluateAllForAGuest)->Unit(benchmark::kMicrosecond);

} // namespace
