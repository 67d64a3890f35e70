// Reading the largest floor map a place can take (budget 0.5 ms), and reading a restaurant
// layout of 300 items (part of a wizard step, budget 20 ms with its application).
#include "firm/FirmFile.h"
#include "interior/Place.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {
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
    const std::vector<uint8_t> bytes = largest_map();
    Place place;
    for (auto _ : state)
        benchmark::DoNotOptimize(place.read_floor_map_bytes(bytes.data(), bytes.size(), "BENCH.MAP"));
}
BENCHMARK(BM_ReadLargestFloorMap)->Unit(benchmark::kMicrosecond);

void BM_ReadLayoutOf300Items(benchmark::State& state) {
    FirmFile header;
    header.version = 3;
    header.body_kind = 1;
    header.floor_count = 2;
    LayoutBody body;
    for (int16_t f = 2; f >= 1; --f) {
        LayoutFloor floor;
        floor.floor = f;
        for (int16_t k = 0; k < 150; ++k) {
            LayoutPlacement p;
            std::snprintf(p.code, 17, "CHAIR");
            p.x = int16_t(2 + k % 30);
            p.y = int16_t(2 + k / 30);
            floor.items.push_back(p);
        }
        body.floors.push_back(floor);
    }
    const std::vector<uint8_t> bytes = FirmFile::make_bytes(header, body);
    for (auto _ : state) {
        FirmFile file;
        LayoutBody read;
        benchmark::DoNotOptimize(file.parse(bytes.data(), bytes.size(), read));
    }
}
BENCHMARK(BM_ReadLayoutOf300Items)->Unit(benchmark::kMicrosecond);
} // namespace
