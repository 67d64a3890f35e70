// Speed of the core services every frame leans on: the memory manager's constant-time
// operations (no list walk, whatever the number of live blocks) and the LZW coder that
// packs and expands saved games.
#include "core/LzwCoder.h"
#include "core/Mem.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

static void MemAllocDelete(benchmark::State& state) {
    // Live blocks around the one measured: the cost must not grow with them.
    std::vector<void*> live(size_t(state.range(0)));
    for (auto& p : live) p = mem_alloc(32);
    for (auto _ : state) {
        void* p = mem_alloc(64);
        benchmark::DoNotOptimize(p);
        mem_del(p);
    }
    for (auto& p : live) mem_del(p);
}
BENCHMARK(MemAllocDelete)->Arg(0)->Arg(10000);

static void MemResizeSameSize(benchmark::State& state) {
    void* p = mem_alloc(256);
    for (auto _ : state) benchmark::DoNotOptimize(p = mem_resize(p, 256));
    mem_del(p);
}
BENCHMARK(MemResizeSameSize);

static std::vector<uint8_t> sample_save(size_t size) {
    std::vector<uint8_t> data(size);
    uint32_t seed = 1;
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 22695477u + 1u;
        // Saved games are mostly small numbers and repeated records.
        data[i] = uint8_t((i % 64 < 40) ? (i % 7) : (seed >> 24));
    }
    return data;
}

static void LzwCompress(benchmark::State& state) {
    const auto data = sample_save(size_t(state.range(0)));
    std::vector<uint8_t> out(data.size() * 2 + 64);
    LzwCoder coder;
    for (auto _ : state)
        benchmark::DoNotOptimize(coder.compress(data.data(), int32_t(data.size()), out.data(), int32_t(out.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(LzwCompress)->Arg(1 << 20);

static void LzwExpand(benchmark::State& state) {
    const auto data = sample_save(size_t(state.range(0)));
    std::vector<uint8_t> packed(data.size() * 2 + 64), out(data.size());
    LzwCoder coder;
    const int32_t bits = coder.compress(data.data(), int32_t(data.size()), packed.data(), int32_t(packed.size()));
    const int32_t bytes = (bits + 7) / 8;
    for (auto _ : state)
        benchmark::DoNotOptimize(coder.expand(packed.data(), bytes, out.data(), int32_t(out.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(LzwExpand)->Arg(1 << 20);
