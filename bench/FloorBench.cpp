// Speed of the floor grid: building a 256 x 200 storey from its three-byte image and completing
// its walls within a millisecond; whether a 2 x 2 block is open within 20 nanoseconds.
#include "BenchRatio.h"

#include "interior/Floor.h"

#include <cstdint>
#include <vector>

namespace {
constexpr int32_t W = 256, H = 200;

// A storey: an outside margin, outer walls, windows and a door in them, open floor inside.
std::vector<uint8_t> storey_image() {
    std::vector<uint8_t> px(size_t(W) * H * 3);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            uint32_t rgb = 0x000000;
            if (x < 4 || y < 4 || x >= W - 4 || y >= H - 4)
                rgb = 0xFF00FF;
            else if (x == 4 || y == 4 || x == W - 5 || y == H - 5)
                rgb = x % 16 == 8 ? 0x0000FF : (y == 4 && x == 100 ? 0xFF0000 : 0x00FFFF);
            uint8_t* p = &px[(size_t(y) * W + size_t(x)) * 3];
            p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16);
        }
    return px;
}
} // namespace

static void BuildStoreyAndCompleteWalls(benchmark::State& state) {
    const std::vector<uint8_t> px = storey_image();
    for (auto _ : state) {
        Floor floor;
        if (!floor.init_place_floor(W, H, px.data(), px.size(), "BMP", "BENCH.BMP")) {
            state.SkipWithError("the storey was refused");
            return;
        }
        floor.complete_walls();
        benchmark::DoNotOptimize(floor.cells.data());
        state.PauseTiming();
        floor.deinit();
        state.ResumeTiming();
    }
}
BENCHMARK(BuildStoreyAndCompleteWalls)->Unit(benchmark::kMicrosecond);

static void OpenTwoByTwoBlock(benchmark::State& state) {
    Floor floor;
    floor.init_place_floor(W, H, nullptr, 0, nullptr, "BENCH");
    int32_t x = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor.is_rect_open(x, 10, x + 1, 11, true));
        x = x < W - 3 ? x + 1 : 1;
    }
}
BENCHMARK(OpenTwoByTwoBlock);

int main(int argc, char** argv) {
    bench_budget_row("a 256 x 200 storey built and walled", "BuildStoreyAndCompleteWalls", 0.001);
    bench_budget_row("is_rect_open of a 2 x 2 block", "OpenTwoByTwoBlock", 20e-9);
    return bench_ratio_main(argc, argv);
}
