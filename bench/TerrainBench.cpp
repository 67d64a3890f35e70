// Terrain of a 64 x 64 node with 4 sectors: reading its grid and building its sector planes
// (target under 60 ms), and loading the same planes from the plane cache (at most 0.3 times
// the build, the cache's purpose).
#include "BenchFiles.h"
#include "BenchRatio.h"
#include "city/Terrain.h"
#include "core/FileMem.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include "../tests/city/TerrainKit.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

constexpr int32_t SIZE = 64;

terrain_kit::GridSource source() {
    terrain_kit::GridSource s;
    s.w = s.h = SIZE;
    s.sectors = {"S1", "S2", "S3", "S4"};
    s.init();
    s.fill_cells();
    for (int32_t x = 0; x <= SIZE; ++x)
        for (int32_t y = 0; y <= SIZE; ++y) {
            s.set16(7, x, y, int16_t((x * 7 + y * 13) % 40));
            s.set16(9, x, y, int16_t(1 + (x >= SIZE / 2) + 2 * (y >= SIZE / 2)));
            s.set16(13, x, y, int16_t((x + y) % 3 == 0 ? 2 : 0));
        }
    return s;
}

// The grid's texture table names these: a build that finds a texture missing draws untextured
// and is not cached, so without them the cache load would have no file to read.
void know_grid_textures() {
    for (const std::string& name : source().textures)
        if (!texture_manager.find(name.c_str())) texture_manager.new_texture_2d()->set_name(name.c_str());
}

std::string cache_path() {
    return (std::filesystem::path(bench_folder()) / "mv_terrain_bench.pln").string();
}

void build_once(const std::vector<uint8_t>& bytes, const std::string& cache) {
    terrain_kit::BareMap map;
    CityMapNode* node = map.make_node(SIZE, SIZE, {"S1", "S2", "S3", "S4"});
    TerrainGrid grid;
    grid.init(SIZE, SIZE, false);
    FileMem f;
    f.file_open_mem(bytes.data(), int32_t(bytes.size()), 0);
    node->read_grid(f, grid);
    node->build_terrain(grid, cache.c_str());
    CityMap::free_grid_pool();
    benchmark::DoNotOptimize(node->get_sector(1)->geometry);
}

void BM_TerrainBuild(benchmark::State& state) {
    const std::vector<uint8_t> bytes = terrain_kit::grid_file(source());
    const std::string cache = cache_path();
    know_grid_textures();
    for (auto _ : state)
        build_once(bytes, cache);
}
BENCHMARK(BM_TerrainBuild)->Unit(benchmark::kMillisecond);

void BM_TerrainCacheLoad(benchmark::State& state) {
    const std::vector<uint8_t> bytes = terrain_kit::grid_file(source());
    const std::string cache = cache_path();
    know_grid_textures();
    build_once(bytes, cache);
    if (!std::filesystem::exists(cache)) {
        state.SkipWithError("the build wrote no plane cache");
        return;
    }
    for (auto _ : state) {
        terrain_kit::BareMap map;
        CityMapNode* node = map.make_node(SIZE, SIZE, {"S1", "S2", "S3", "S4"});
        if (!node->load_plane_cache(cache.c_str())) state.SkipWithError("the cache was refused");
        benchmark::DoNotOptimize(node->get_sector(1)->geometry);
    }
}
BENCHMARK(BM_TerrainCacheLoad)->Unit(benchmark::kMillisecond);

const bool rows = [] {
    bench_budget_row("terrain: 64 x 64 node, 4 sectors, built (< 60 ms)", "BM_TerrainBuild", 0.060);
    bench_ratio_row("terrain: the same planes from the cache (<= 0.3 x the build)", "BM_TerrainCacheLoad",
                    "BM_TerrainBuild", 0.3);
    return true;
}();

} // namespace

BENCH_RATIO_MAIN()
