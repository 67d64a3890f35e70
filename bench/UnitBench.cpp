// The unit array's churn of adding and deleting units, and picking a new customer's look,
// which the visitor generator does for every passer-by.
#include "BenchRatio.h"
#include "core/Misc.h"
#include "item/ModelRes.h"
#include "people/UnitCustomer.h"
#include "unit/UnitArray.h"

#include <cstring>

namespace {
constexpr int32_t CHURN_UNITS = 30000;

// 30,000 units added, then every other one deleted and added again, then all deleted.
void UnitChurn(benchmark::State& state) {
    unit_array.free_all();
    for (auto _ : state) {
        for (int32_t i = 0; i < CHURN_UNITS; ++i)
            unit_array.add_unit(7);
        for (int32_t r = 1; r <= CHURN_UNITS; r += 2)
            unit_array.del_unit(r);
        for (int32_t r = 1; r <= CHURN_UNITS; r += 2)
            unit_array.add_unit(1);
        for (int32_t r = CHURN_UNITS; r >= 1; --r)
            unit_array.del_unit(r);
        unit_array.free_all();
    }
}
BENCHMARK(UnitChurn)->Unit(benchmark::kMillisecond);

// A customer of class 2 among 40 heads and 40 bodies of several classes, 20 textures.
void PickCustomerLook(benchmark::State& state) {
    model_res.bodies.clear();
    model_res.heads.clear();
    model_res.textures.clear();
    for (int32_t n = 1; n <= 20; ++n) {
        ModelTexture& t = model_res.textures.emplace_back();
        std::memset(&t, 0, sizeof t);
        std::snprintf(t.name, sizeof t.name, "TEX%d", n % 5);
    }
    for (int32_t n = 1; n <= 40; ++n) {
        UnitBody& b = model_res.bodies.emplace_back();
        b.model_class = int16_t(1 + n % 4);
        b.unit_type = 1;
        b.has_textures = 1;
        std::strcpy(b.texture_1, "TEX1");
        std::strcpy(b.texture_2, "TEX2");
        UnitHead& h = model_res.heads.emplace_back();
        h.model_class = int16_t(1 + n % 4);
        h.unit_type = 1;
        h.has_texture = 1;
        std::strcpy(h.texture, "TEX3");
    }
    UnitCustomer guest;
    guest.unit_type = 1;
    misc.set_random_seed(7);
    for (auto _ : state) {
        guest.appearance.clear();
        guest.pick_appearance();
        benchmark::DoNotOptimize(guest.appearance.body);
    }
    model_res.bodies.clear();
    model_res.heads.clear();
    model_res.textures.clear();
}
BENCHMARK(PickCustomerLook)->Unit(benchmark::kMicrosecond);

const int budget_rows = [] {
    bench_budget_row("adding and deleting 30,000 units", "UnitChurn", 0.010);
    bench_budget_row("a new customer's look", "PickCustomerLook", 5e-06);
    return 0;
}();
} // namespace
