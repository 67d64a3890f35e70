// Creating the sample city Baytown (its map, scene and map objects), which happens at every
// game start and city switch: under 150 ms with the roads from the road cache and under
// 300 ms with the roads built from the map items; and loading a map-object catalogue of 2,000
// records under 100 ms.
#include "BenchFiles.h"
#include "BenchRatio.h"
#include "city/City.h"

#include "../tests/city/SampleWorld.h"
#include "../tools/mvdata/Archive.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

void create_baytown() {
    City* city = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    benchmark::DoNotOptimize(city);
    SampleWorld::end_cities();
}

void CreateBaytownFromRoadCache(benchmark::State& state) {
    SampleWorld world;
    create_baytown(); // writes the cache
    for (auto _ : state)
        create_baytown();
}
BENCHMARK(CreateBaytownFromRoadCache)->Unit(benchmark::kMillisecond);

void CreateBaytownFromMapItems(benchmark::State& state) {
    SampleWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove("MAP/BAYTOWN/11.ctr");
        state.ResumeTiming();
        create_baytown();
    }
}
BENCHMARK(CreateBaytownFromMapItems)->Unit(benchmark::kMillisecond);

// 2,000 decor records in 20 archives of 100, one folder each level deep.
void write_file(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void LoadCatalogueOf2000(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::path(bench_folder()) / "mv_map_items_bench";
    for (int a = 0; a < 20; ++a) {
        std::vector<mvdata::Member> members;
        for (int i = 0; i < 100; ++i) {
            const std::string name = "OBJ" + std::to_string(a * 100 + i);
            const std::string text =
                "Version : 1\r\nName : " + name + "\r\nKind : Normal Terrain Object\r\nPath : OBJECT\\F" +
                std::to_string(a) + "\\" + name + ".SMO\r\nFile : " + name +
                ".SMO\r\nInfo : bench\r\n{\r\nEnlargeSceneSector : 1\r\nLoadLod : all\r\n}\r\n";
            members.push_back({name + ".TXT", std::vector<uint8_t>(text.begin(), text.end())});
        }
        write_file(dir / ("ITEM/OBJECT/F" + std::to_string(a) + "/f_pro.res"),
                   mvdata::archive_image(members, true, "bench"));
    }
    for (const char* kind : {"MAP_FIRM.RES", "MAP_BUILD.RES", "MAP_SPACE.RES", "MAP_PLACE.RES"})
        write_file(dir / "RESOURCE" / kind, mvdata::archive_image({}, true, "bench"));
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    for (auto _ : state) {
        map_item_res.init();
        benchmark::DoNotOptimize(map_item_res.count);
        map_item_res.deinit();
    }
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}
BENCHMARK(LoadCatalogueOf2000)->Unit(benchmark::kMillisecond);

// The budgets above, each a row of the summary.
const int budget_rows = [] {
    bench_budget_row("creating Baytown, roads from the cache", "CreateBaytownFromRoadCache", 0.150);
    bench_budget_row("creating Baytown, roads from the map items", "CreateBaytownFromMapItems", 0.300);
    bench_budget_row("a catalogue of 2,000 map objects", "LoadCatalogueOf2000", 0.100);
    return 0;
}();

} // namespace
