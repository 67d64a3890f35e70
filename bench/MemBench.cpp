// The memory manager's allocate + release pair against the runtime heap's malloc + free of
// the same sizes, with live blocks around (a game always has some, so the newest block has
// a neighbour to link and reseal).
#include "BenchRatio.h"
#include "core/Mem.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr int LIVE_BLOCKS = 1000;
constexpr size_t SIZE_COUNT = 4096; // a power of two

// Sizes 16 .. 256 bytes, uniform; or 16 B .. 64 KB, uniform in their logarithm.
std::vector<size_t> sizes(bool mixed) {
    std::vector<size_t> list(SIZE_COUNT);
    uint32_t seed = 12345;
    for (size_t& s : list) {
        seed = seed * 1664525u + 1013904223u;
        const double u = double(seed >> 8) / double(1u << 24);
        s = mixed ? size_t(std::exp2(4.0 + 12.0 * u)) : 16 + size_t(u * 241.0);
    }
    return list;
}

template <bool MIXED> void MemPair(benchmark::State& state) {
    const auto list = sizes(MIXED);
    std::vector<void*> live(LIVE_BLOCKS);
    for (size_t i = 0; i < live.size(); ++i)
        live[i] = mem_alloc(list[i % SIZE_COUNT]);
    size_t i = 0;
    for (auto _ : state) {
        void* p = mem_alloc(list[i++ & (SIZE_COUNT - 1)]);
        benchmark::DoNotOptimize(p);
        mem_del(p);
    }
    for (void*& p : live)
        mem_del(p);
}

template <bool MIXED> void MallocPair(benchmark::State& state) {
    const auto list = sizes(MIXED);
    std::vector<void*> live(LIVE_BLOCKS);
    for (size_t i = 0; i < live.size(); ++i)
        live[i] = std::malloc(list[i % SIZE_COUNT]);
    size_t i = 0;
    for (auto _ : state) {
        void* p = std::malloc(list[i++ & (SIZE_COUNT - 1)]);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
    for (void* p : live)
        std::free(p);
}

// The floor under our pair: the same heap blocks (header and tail guard included) with the
// fills the memory manager must make, the user bytes on allocation and the whole block on
// release, and nothing else.
template <bool MIXED> void MallocFillsPair(benchmark::State& state) {
    const auto list = sizes(MIXED);
    std::vector<void*> live(LIVE_BLOCKS);
    for (size_t i = 0; i < live.size(); ++i)
        live[i] = std::malloc(list[i % SIZE_COUNT] + Mem::HEADER_SIZE + 4);
    size_t i = 0;
    for (auto _ : state) {
        const size_t size = list[i++ & (SIZE_COUNT - 1)];
        auto* p = static_cast<uint8_t*>(std::malloc(size + Mem::HEADER_SIZE + 4));
        std::memset(p + Mem::HEADER_SIZE, 0xEE, size);
        std::memcpy(p + Mem::HEADER_SIZE + size, &Mem::TAIL_GUARD, 4);
        benchmark::DoNotOptimize(p);
        std::memset(p, 0xFF, size + Mem::HEADER_SIZE + 4);
        benchmark::ClobberMemory();
        std::free(p);
    }
    for (void* p : live)
        std::free(p);
}

// Constant time whatever the number of live blocks; a resize to the same size only tests.
void MemResizeSameSize(benchmark::State& state) {
    void* p = mem_alloc(256);
    for (auto _ : state)
        benchmark::DoNotOptimize(p = mem_resize(p, 256));
    mem_del(p);
}
} // namespace

BENCHMARK(MemPair<false>)->Name("MemPairSmall/ours");
BENCHMARK(MallocPair<false>)->Name("MemPairSmall/malloc");
BENCHMARK(MallocFillsPair<false>)->Name("MemPairSmall/malloc_fills");
BENCHMARK(MemPair<true>)->Name("MemPairMixed/ours");
BENCHMARK(MallocPair<true>)->Name("MemPairMixed/malloc");
BENCHMARK(MallocFillsPair<true>)->Name("MemPairMixed/malloc_fills");
BENCHMARK(MemResizeSameSize);

static const int rows = [] {
    bench_ratio_row("Mem pair 16 B .. 256 B vs malloc/free", "MemPairSmall/ours", "MemPairSmall/malloc", 4.0);
    bench_ratio_row("Mem pair 16 B .. 64 KB vs malloc/free", "MemPairMixed/ours", "MemPairMixed/malloc", 2.0);
    // Where the fills alone cost more than the target allows, these rows show what is ours.
    bench_ratio_row("Mem pair 16 B .. 256 B vs malloc/free + fills", "MemPairSmall/ours",
                    "MemPairSmall/malloc_fills", 2.5);
    bench_ratio_row("Mem pair 16 B .. 64 KB vs malloc/free + fills", "MemPairMixed/ours",
                    "MemPairMixed/malloc_fills", 1.3);
    return 0;
}();

BENCH_RATIO_MAIN()
