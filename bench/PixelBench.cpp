// Speed of the software pixel layer on a full 1024 x 768 surface of 4-byte pixels: one
// frame's fill, brightening and 500 run-length sprites must take under 3 ms.
#include "BenchRatio.h"
#include "ui/PixelOps.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {
constexpr int32_t SCREEN_W = 1024, SCREEN_H = 768, BYTES = 4;
constexpr int32_t SPRITE = 40, SPRITES = 500;

// A round figure with a shadow rim: each row is clear margin, one shadow pixel, colours,
// one shadow pixel and clear margin, and the right margin runs on into the next row's left.
std::vector<uint8_t> disc_sprite() {
    std::vector<uint8_t> s = {SPRITE, 0, SPRITE, 0};
    int32_t clear = 0;
    auto emit_clear = [&]() {
        for (; clear > 255; clear -= 255)
            s.insert(s.end(), {0xF8, 255});
        if (clear > 0) s.insert(s.end(), {0xF8, uint8_t(clear)});
        clear = 0;
    };
    const int32_t r = SPRITE / 2;
    for (int32_t y = 0; y < SPRITE; ++y) {
        int32_t half = 0;
        while (half < r && (half + 1) * (half + 1) + (y - r) * (y - r) <= r * r)
            ++half;
        if (half == 0) {
            clear += SPRITE;
            continue;
        }
        clear += r - half;
        emit_clear();
        s.push_back(PixelOps::EFFECT_SHADOW);
        for (int32_t x = 1; x < 2 * half - 1; ++x)
            s.push_back(uint8_t((x + y) % 0xEF));
        s.push_back(PixelOps::EFFECT_SHADOW);
        clear += SPRITE - r - half;
    }
    emit_clear();
    return s;
}
} // namespace

static void PixelFrame(benchmark::State& state) {
    PixelOps::set_format(7);
    PixelOps::build_brightness_tables(7);
    const int32_t pitch = SCREEN_W * BYTES + 64; // a locked surface's rows are often padded
    std::vector<uint8_t> screen(size_t(pitch) * SCREEN_H);
    std::vector<uint32_t> palette(256);
    for (uint32_t k = 0; k < 256; ++k)
        palette[k] = PixelOps::pack_rgb(k * 0x010305u);
    const std::vector<uint8_t> sprite = disc_sprite();
    std::vector<int32_t> places;
    uint32_t seed = 24;
    for (int32_t i = 0; i < SPRITES; ++i) {
        seed = seed * 1664525u + 1013904223u;
        places.push_back(int32_t(seed >> 8) % (SCREEN_W - SPRITE));
        places.push_back(int32_t(seed >> 20) % (SCREEN_H - SPRITE));
    }
    for (auto _ : state) {
        PixelOps::fill_rect(screen.data(), pitch, 0, 0, SCREEN_W - 1, SCREEN_H - 1, 0x00406080);
        PixelOps::brighten_rect(screen.data(), pitch, 0, 0, SCREEN_W - 1, SCREEN_H - 1, -8);
        for (int32_t i = 0; i < SPRITES; ++i)
            PixelOps::put_sprite(BYTES, screen.data(), pitch, places[2 * i], places[2 * i + 1], sprite.data(),
                                 palette.data());
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PixelFrame)->Unit(benchmark::kMillisecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a frame of fill, brightening and 500 sprites", "PixelFrame", 0.003);
    return 0;
}();
