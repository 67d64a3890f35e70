// Reading the largest floor map a place can take (budget 0.5 ms), and reading and applying a
// restaurant layout of 300 items to a new two-storey restaurant (a wizard step, budget 20 ms).
#include "BenchFiles.h"
#include "core/File.h"
#include "firm/Firm.h"
#include "firm/FirmFile.h"
#include "firm/FirmFileArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/Place.h"
#include "item/ItemArray.h"
#include "item/PlacedItemSet.h"
#include "tables/BuildingRes.h"
#include "tables/TextureRes.h"

#include "../tests/firm/FirmTestSupport.h"
#include "../tests/item/SampleItemSet.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {
// Three benchmarks on place and layout data built in memory. The first parses the bytes of a floor
// map of the largest size, the second parses a layout of 300 chairs, and the third applies that
// same layout to a firm. For the third the layout goes through a temporary file into
// firm_file_array, and the global resources and arrays it needs are opened first and released at
// the end.
std::vector<uint8_t> largest_map() {
    Place place;
    place.resize(Place::MAX_MAP_WIDTH, Place::MAX_MAP_HEIGHT);
    // Stripes of changing types make many short runs.
    for (int32_t y = 0; y < place.height; ++y)
        for (int32_t x = 0; x < place.width; ++x)
            place.cell(x, y).type = uint8_t((x + y / 3) % 15);
    return place.floor_map_bytes();
}

void BM_ReadLargestFloorMap(benchmark::State& state) {
    // Made once, outside the timed loop. The type changes at each step along a row (0, 1, up to
    // 14, then 0 again), so no two neighbours in a row are equal.
    const std::vector<uint8_t> bytes = largest_map();
    Place place;
    for (auto _ : state)
        benchmark::DoNotOptimize(place.read_floor_map_bytes(bytes.data(), bytes.size(), "BENCH.MAP"));
}
BENCHMARK(BM_ReadLargestFloorMap)->Unit(benchmark::kMicrosecond);

std::vector<uint8_t> layout_of_300_items() {
    FirmFile header;
    header.version = 3;
    header.body_kind = 1;
    // Must agree with the number of floors pushed below, which are stored from 2 down to 1.
    header.floor_count = 2;
    LayoutBody body;
    for (int16_t f = 2; f >= 1; --f) {
        LayoutFloor floor;
        floor.floor = f;
        // Every other cell, so each chair finds its place.
        for (int16_t k = 0; k < 150; ++k) {
            LayoutPlacement p;
            // The limit of 17 includes the terminating zero, leaving room for 16 characters of
            // code.
            std::snprintf(p.code, 17, "CHAIR");
            // Fifteen chairs to a row and ten rows: k = 16 lands on (6, 6), and the last, k = 149,
            // on (32, 22).
            p.x = int16_t(4 + k % 15 * 2);
            p.y = int16_t(4 + k / 15 * 2);
            floor.items.push_back(p);
        }
        body.floors.push_back(floor);
    }
    return FirmFile::make_bytes(header, body);
}

void BM_ReadLayoutOf300Items(benchmark::State& state) {
    const std::vector<uint8_t> bytes = layout_of_300_items();
    for (auto _ : state) {
        // A new header and body each time, so nothing from the previous parse carries over; their
        // construction counts in the measured time.
        FirmFile file;
        LayoutBody read;
        benchmark::DoNotOptimize(file.parse(bytes.data(), bytes.size(), read));
    }
}
BENCHMARK(BM_ReadLayoutOf300Items)->Unit(benchmark::kMicrosecond);

// The layout applied to a new restaurant in CORNER2 with its two storeys, the sample items
// and textures open: rooms, items and their payment, as the wizard's founding step does.
void BM_ApplyLayoutOf300Items(benchmark::State& state) {
    const std::filesystem::path old_dir = std::filesystem::current_path();
    open_sample_items();
    building_res.init();
    floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
    wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
    const std::filesystem::path path = std::filesystem::path(bench_folder()) / "mv_bench_layout.frm";
    {
        const std::vector<uint8_t> bytes = layout_of_300_items();
        // The temporary stream closes at the end of this statement, so the file is fully written
        // before it is opened for reading below.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    // Stays 0 if the file can't be opened, which the check before the loop treats as a failure.
    int32_t layout = 0;
    {
        File file;
        if (file.file_open(path.c_str(), 0)) layout = firm_file_array.add(&file);
    }
    GroupPlayer player;
    player.recno = 1;
    group_array.groups = {&player};
    Firm firm;
    enter_test_firm(firm);
    firm.group_recno = 1;
    firm.kind = int16_t(building_res.find("CORNER2"));
    firm.first_storey = 1;
    firm.top_storey = 2;
    // This marks the run as failed but doesn't leave the function, so the teardown after the loop
    // still takes place.
    if (!layout || !firm.kind) state.SkipWithError("the layout or the building is missing");
    for (auto _ : state) {
        if (!layout || !firm.kind) break;
        // Creating and freeing the floors stays out of the measured time. Each pass ends by
        // dropping the floors, items and placed sets, so the next one starts without the previous
        // 300 chairs.
        state.PauseTiming();
        firm.create_floors();
        state.ResumeTiming();
        firm.apply_layout(layout);
        state.PauseTiming();
        firm.free_floors();
        item_array.free_all();
        placed_item_set_array.clear();
        state.ResumeTiming();
    }
    forget_test_firms();
    // The array points at the local player, so it is emptied before the function returns.
    group_array.groups.clear();
    firm_file_array.deinit();
    std::filesystem::remove(path);
    // Resources close in the reverse of the order they were opened, and the working directory is
    // restored last.
    wall_texture_res.deinit();
    floor_texture_res.deinit();
    building_res.deinit();
    close_sample_items();
    std::filesystem::current_path(old_dir);
}
// A fixed count keeps the library from choosing a larger one to fill its minimum time, as each
// pass also carries untimed setup and cleanup.
BENCHMARK(BM_ApplyLayoutOf300Items)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace
