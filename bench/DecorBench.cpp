// Speed of the decor tables: finding a model among 2,000 by name and folder under 2 µs, and
// creating and deleting 10,000 decor objects of 50 models (with the model reference counts)
// under 20 ms.
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {
constexpr const char* FOLDER = "MODEL\\EXTERIOR\\DECOR\\PARK\\";

void FindAmong2000Models(benchmark::State& state) {
    for (int i = 0; i < 2000; ++i)
        decor_info_array.add(("TREE" + std::to_string(i)).c_str(), FOLDER);
    int i = 0;
    const std::vector<std::string> names = {"tree0", "tree999", "tree1999", "tree1500"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(decor_info_array.find(names[size_t(i++ & 3)].c_str(), FOLDER));
    }
    decor_info_array.deinit();
}
BENCHMARK(FindAmong2000Models)->Unit(benchmark::kMicrosecond);

void CreateAndDelete10000Decors(benchmark::State& state) {
    std::vector<DecorInfo*> models;
    for (int i = 0; i < 50; ++i) {
        models.push_back(decor_info_array.add(("BENCH" + std::to_string(i)).c_str(), FOLDER));
        decor_info_array.add_ref(models.back()); // kept by the benchmark across rounds
    }
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            decor_array.add(0, 0, models[size_t(i % 50)]);
        for (int32_t n = decor_array.size(); n >= 1; --n)
            decor_array.del(n);
    }
    if (models[0]->ref_count != 1) state.SkipWithError("a model lost its count");
    decor_array.deinit();
    decor_info_array.deinit();
}
BENCHMARK(CreateAndDelete10000Decors)->Unit(benchmark::kMillisecond);
} // namespace
