// The memory manager's allocate + release pair against the runtime heap's malloc + free of
// the same sizes: a block taken for a moment beside live ones (a game always has some, so
// the newest block has a neighbour to link and reseal), and the game's own pattern, recorded
// from a run of the game (MemPattern.h): as many live blocks as the loaded game holds, one of
// them released at random and a new one of the game's size mix taken in its place.
#include "BenchClock.h"
#include "BenchRatio.h"
#include "MemPattern.h"
#include "core/Mem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {
constexpr int LIVE_BLOCKS = 1000;
constexpr size_t SIZE_COUNT = 4096; // a power of two

// Sizes 16 .. 256 bytes, uniform.
std::vector<size_t> small_sizes() {
    std::vector<size_t> list(SIZE_COUNT);
    uint32_t seed = 12345;
    for (size_t& s : list) {
        seed = seed * 1664525u + 1013904223u;
        const double u = double(seed >> 8) / double(1u << 24);
        s = 16 + size_t(u * 241.0);
    }
    return list;
}

void MemPair(benchmark::State& state) {
    const auto list = small_sizes();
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

void MallocPair(benchmark::State& state) {
    const auto list = small_sizes();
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
void MallocFillsPair(benchmark::State& state) {
    const auto list = small_sizes();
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

// The game's pattern: sizes drawn from the recorded mix by their counts, and the live block
// each step replaces, the same every run.
struct GamePattern {
    std::vector<size_t> live_sizes, sizes;
    std::vector<uint32_t> victims;

    GamePattern() {
        uint64_t total = 0;
        for (const GameBlockSize& b : GAME_BLOCK_SIZES)
            total += b.count;
        uint32_t seed = 2024;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        auto draw = [&] {
            uint64_t k = (uint64_t(next()) << 24 | next()) % total;
            for (const GameBlockSize& b : GAME_BLOCK_SIZES) {
                if (k < b.count) return size_t(b.size);
                k -= b.count;
            }
            return size_t(0);
        };
        live_sizes.resize(GAME_LIVE_BLOCKS);
        for (size_t& s : live_sizes)
            s = draw();
        sizes.resize(SIZE_COUNT);
        victims.resize(SIZE_COUNT);
        for (size_t i = 0; i < SIZE_COUNT; ++i) {
            sizes[i] = draw();
            victims[i] = next() % GAME_LIVE_BLOCKS;
        }
    }
};

const GamePattern& game_pattern() {
    static const GamePattern pattern;
    return pattern;
}

// One heap's take and release for the game's pattern.
struct MemHeap {
    static void* take(size_t size) { return mem_alloc(size); }
    static void release(void* p) { mem_del(p); }
};
struct MallocHeap {
    static void* take(size_t size) { return std::malloc(size); }
    static void release(void* p) { std::free(p); }
};
// The floor under ours: the runtime heap's blocks with the fills the memory manager must
// make (the user bytes and the tail guard on allocation, the whole block on release).
struct MallocFillsHeap {
    static void* take(size_t size) {
        auto* p = static_cast<uint8_t*>(std::malloc(size + Mem::HEADER_SIZE + 4));
        std::memcpy(p + Mem::HEADER_SIZE + size, &Mem::TAIL_GUARD, 4);
        std::memset(p + Mem::HEADER_SIZE, 0xEE, size);
        std::memcpy(p, &size, sizeof size); // the size the release needs, as our header holds it
        return p;
    }
    static void release(void* block) {
        auto* p = static_cast<uint8_t*>(block);
        size_t size;
        std::memcpy(&size, p, sizeof size);
        std::memset(p, 0xFF, size + Mem::HEADER_SIZE + 4);
        benchmark::ClobberMemory();
        std::free(p);
    }
};

// The floor under ours with its list: the same fills, and each block linked between the
// next older and the next newer one, which a release must read (each must point back to the
// block) and relink; what is left between this and ours is the sealing and testing of the
// three headers.
struct MallocFillsListHeap {
    struct Links {
        Links *prev, *next;
        size_t size;
    };
    static inline Links* last = nullptr;

    static void* take(size_t size) {
        auto* h = static_cast<Links*>(MallocFillsHeap::take(size));
        h->size = size;
        h->prev = last;
        h->next = nullptr;
        if (last) last->next = h;
        last = h;
        return h;
    }
    static void release(void* block) {
        auto* h = static_cast<Links*>(block);
        if ((h->prev && h->prev->next != h) || (h->next && h->next->prev != h)) std::abort();
        if (h->prev) h->prev->next = h->next;
        if (h->next)
            h->next->prev = h->prev;
        else
            last = h->prev;
        const size_t size = h->size;
        std::memcpy(h, &size, sizeof size);
        MallocFillsHeap::release(h);
    }
};
static_assert(sizeof(MallocFillsListHeap::Links) <= Mem::HEADER_SIZE);

// Pairs each heap makes in one turn of the game's pattern.
constexpr int GAME_TURN_PAIRS = 30000;

// One heap's turn: the game's live blocks taken, the pairs timed, the blocks released again,
// so that only one heap's blocks are in memory at a time.
template <class Heap> double game_turn(const GamePattern& pattern) {
    std::vector<void*> live(pattern.live_sizes.size());
    for (size_t i = 0; i < live.size(); ++i)
        live[i] = Heap::take(pattern.live_sizes[i]);
    const double start = thread_seconds();
    for (int i = 0; i < GAME_TURN_PAIRS; ++i) {
        const size_t k = size_t(i) & (SIZE_COUNT - 1);
        void*& victim = live[pattern.victims[k]];
        Heap::release(victim);
        victim = Heap::take(pattern.sizes[k]);
        benchmark::DoNotOptimize(victim);
    }
    const double seconds = thread_seconds() - start;
    for (void* p : live)
        Heap::release(p);
    return seconds;
}

// The game's pattern is bound by memory (its fills), so its figures follow whatever else the
// machine does, and this machine's host has spells in which such work takes up to 1.8 times
// as long. So every heap takes its turn in each iteration, in an order that rotates, and each
// is timed in this thread's processor time: the heaps' figures come from the same spells. The
// iteration's time is ours; the others are its sides.
void GamePairs(benchmark::State& state) {
    using Turn = double (*)(const GamePattern&);
    constexpr Turn turns[] = {game_turn<MemHeap>, game_turn<MallocHeap>, game_turn<MallocFillsHeap>,
                              game_turn<MallocFillsListHeap>};
    const GamePattern& pattern = game_pattern();
    bench_time_in_turn(state, {"ours", "malloc", "malloc_fills", "malloc_fills_list"},
                       [&](int side, std::string&) { return turns[side](pattern); });
    state.SetItemsProcessed(int64_t(state.iterations()) * GAME_TURN_PAIRS);
}

// Constant time whatever the number of live blocks; a resize to the same size only tests.
void MemResizeSameSize(benchmark::State& state) {
    void* p = mem_alloc(256);
    for (auto _ : state)
        benchmark::DoNotOptimize(p = mem_resize(p, 256));
    mem_del(p);
}
} // namespace

BENCHMARK(MemPair)->Name("MemPairSmall/ours");
BENCHMARK(MallocPair)->Name("MemPairSmall/malloc");
BENCHMARK(MallocFillsPair)->Name("MemPairSmall/malloc_fills");
BENCHMARK(GamePairs)->Name("MemPairGame")->MinTime(0.05)->Repetitions(15)->UseManualTime();
BENCHMARK(MemResizeSameSize);

static const int rows = [] {
    // The game's pattern's benchmark as its repetitions and clock name it (a turn of 30,000
    // pairs for each heap), and its sides.
    const std::string game_ours = "MemPairGame/min_time:0.050/repeats:15/manual_time";
    const std::string game_malloc = game_ours + "#malloc", game_fills = game_ours + "#malloc_fills";
    // Where the fills the manager must make cost more than the target allows (the game's
    // sizes: about ten mallocs' worth), the row is held over them instead.
    bench_floor_row("Mem pair 16 B .. 256 B vs malloc/free", "MemPairSmall/ours", "MemPairSmall/malloc", 4.0,
                    "MemPairSmall/malloc_fills", 2.5);
    bench_floor_row("Mem pair, the game's pattern vs malloc/free", game_ours, game_malloc, 2.0, game_fills, 1.3);
    // What is ours over the fills, and over the fills with the list of blocks.
    bench_ratio_row("Mem pair 16 B .. 256 B vs malloc/free + fills", "MemPairSmall/ours",
                    "MemPairSmall/malloc_fills", 2.5);
    bench_ratio_row("Mem pair, the game's pattern vs malloc/free + fills", game_ours, game_fills, 1.3);
    bench_ratio_row("Mem pair, the game's pattern vs malloc/free + fills + list", game_ours,
                    game_ours + "#malloc_fills_list", 1.3);
    return 0;
}();

BENCH_RATIO_MAIN()
