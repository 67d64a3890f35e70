// Block arrays against std::deque for filling many records (each fill starts from fresh
// memory and pays its page faults, as a first build does), a refill after reset against the
// first fill, and the spatial index's rectangle query against a linear scan of the same
// rectangles.
#include "BenchRatio.h"
#include "core/DynArray.h"
#include "core/Mem.h"
#include "nav/BlockArray.h"
#include "nav/SpatialIndex.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace {
constexpr int32_t FILL_COUNT = 1000000;
constexpr int32_t RECORDS_PER_BLOCK = 2048;

struct Record {
    int32_t value[16];
};
static_assert(sizeof(Record) == 64, "a 64-byte record");

Record record_of(int32_t i) {
    Record r;
    for (int32_t k = 0; k < 16; ++k)
        r.value[k] = i + k;
    return r;
}

void BlockArrayFill(benchmark::State& state) {
    const Record r = record_of(1);
    for (auto _ : state) {
        BlockArray a;
        a.init(int32_t(sizeof(Record)), RECORDS_PER_BLOCK);
        for (int32_t i = 0; i < FILL_COUNT; ++i)
            benchmark::DoNotOptimize(a.alloc(&r));
        benchmark::ClobberMemory();
    }
}

void DequeFill(benchmark::State& state) {
    const Record r = record_of(1);
    for (auto _ : state) {
        std::deque<Record> d;
        for (int32_t i = 0; i < FILL_COUNT; ++i)
            benchmark::DoNotOptimize(&d.emplace_back(r));
        benchmark::ClobberMemory();
    }
}

void BlockArrayRefill(benchmark::State& state) {
    const Record r = record_of(1);
    BlockArray a;
    a.init(int32_t(sizeof(Record)), RECORDS_PER_BLOCK);
    for (int32_t i = 0; i < FILL_COUNT; ++i)
        a.alloc(&r);
    const int32_t blocks = mem.count;
    for (auto _ : state) {
        a.reset();
        for (int32_t i = 0; i < FILL_COUNT; ++i)
            benchmark::DoNotOptimize(a.alloc(&r));
        benchmark::ClobberMemory();
    }
    if (mem.count != blocks) state.SkipWithError("a refill took memory");
}

// Bounding rectangles of path lines: segments 16 to 256 units long (the builder sizes its cells to the
// longest edge) in any direction over a 16,384 x 16,384 area, filed at cell size 256.
constexpr int32_t AREA = 16384;
constexpr int32_t LINES = 20000;
constexpr int32_t QUERY_SIZE = 512;
constexpr int32_t QUERIES = 256; // a power of two

struct Rects {
    std::vector<SpatialKey> keys;
    std::vector<int32_t> box; // x1, y1, x2, y2 per rectangle
    std::vector<int32_t> queries;
};

const Rects& rects() {
    static const Rects set = [] {
        Rects s;
        std::mt19937 rng(2026);
        std::uniform_real_distribution<double> pos(0, AREA), len(16, 256), angle(0, 6.2831853);
        for (int32_t i = 0; i < LINES; ++i) {
            const double x = pos(rng), y = pos(rng), l = len(rng), a = angle(rng);
            const int32_t x1 = int32_t(x), y1 = int32_t(y);
            const int32_t x2 = int32_t(x + l * std::cos(a)), y2 = int32_t(y + l * std::sin(a));
            s.keys.push_back({i + 1, 0});
            s.box.insert(s.box.end(),
                         {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
        }
        std::uniform_int_distribution<int32_t> corner(0, AREA - QUERY_SIZE);
        for (int32_t q = 0; q < QUERIES; ++q)
            s.queries.insert(s.queries.end(), {corner(rng), corner(rng)});
        return s;
    }();
    return set;
}

void SpatialQuery(benchmark::State& state) {
    const Rects& s = rects();
    SpatialIndex index;
    index.init(AREA, AREA, 256);
    for (int32_t i = 0; i < LINES; ++i)
        index.add(s.keys[size_t(i)], s.box[size_t(4 * i)], s.box[size_t(4 * i + 1)], s.box[size_t(4 * i + 2)],
                  s.box[size_t(4 * i + 3)]);
    DynArray result(int32_t(sizeof(SpatialKey)), 2048, 0);
    uint32_t q = 0;
    for (auto _ : state) {
        const int32_t x = s.queries[2 * (q & (QUERIES - 1))], y = s.queries[2 * (q & (QUERIES - 1)) + 1];
        ++q;
        result.clear(0);
        benchmark::DoNotOptimize(index.query_rect(result, x, y, x + QUERY_SIZE - 1, y + QUERY_SIZE - 1));
    }
}

void LinearQuery(benchmark::State& state) {
    const Rects& s = rects();
    DynArray result(int32_t(sizeof(SpatialKey)), 2048, 0);
    uint32_t q = 0;
    for (auto _ : state) {
        const int32_t x1 = s.queries[2 * (q & (QUERIES - 1))], y1 = s.queries[2 * (q & (QUERIES - 1)) + 1];
        const int32_t x2 = x1 + QUERY_SIZE - 1, y2 = y1 + QUERY_SIZE - 1;
        ++q;
        result.clear(0);
        int32_t found = 0;
        for (int32_t i = 0; i < LINES; ++i) {
            const int32_t* b = &s.box[size_t(4 * i)];
            if (b[0] <= x2 && x1 <= b[2] && b[1] <= y2 && y1 <= b[3]) {
                result.add(&s.keys[size_t(i)]);
                ++found;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
} // namespace

BENCHMARK(BlockArrayFill)->Name("BlockFill/ours")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DequeFill)->Name("BlockFill/deque")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BlockArrayRefill)->Name("BlockFill/refill")->Unit(benchmark::kMillisecond);
BENCHMARK(SpatialQuery)->Name("RectQuery/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(LinearQuery)->Name("RectQuery/scan")->Unit(benchmark::kMicrosecond);

static const int rows = [] {
    // Fills run 2 s per repetition (their page faults are noisy), which their names carry.
    const char* fill_ours = "BlockFill/ours/min_time:2.000";
    bench_ratio_row("BlockArray fill 1M x 64 B vs deque", fill_ours, "BlockFill/deque/min_time:2.000", 1.2);
    bench_ratio_row("BlockArray refill after reset vs first fill", "BlockFill/refill", fill_ours, 0.6);
    bench_ratio_row("SpatialIndex 512 x 512 query vs linear scan", "RectQuery/ours", "RectQuery/scan", 50.0,
                    RatioKind::RATE);
    return 0;
}();

BENCH_RATIO_MAIN()
