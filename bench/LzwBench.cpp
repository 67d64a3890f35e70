// The LZW file tools against ncompress's compress and uncompress on the same files: 20 MB of
// text and 20 MB of random bytes, compressed to a file and expanded from one.
#include "BenchFiles.h"
#include "BenchRatio.h"
#include "core/Lzw.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {
constexpr size_t SIZE = 20 << 20;

struct Sample {
    std::string plain, ours_packed, peer_packed, expanded;
};

// Each input once, with its compressed forms from both tools.
const Sample& sample(bool text) {
    static Sample samples[2];
    Sample& s = samples[text];
    if (s.plain.empty()) {
        const std::string base = bench_folder() + (text ? "/TEXT" : "/RANDOM");
        s.plain = base + ".SAV";
        s.ours_packed = base + "Z.SAV.lzw";
        s.peer_packed = base + ".Z";
        s.expanded = base + "Z.SAV";
        bench_write_file(s.plain, text ? bench_text(SIZE) : bench_random_bytes(SIZE));
        bench_write_file(s.ours_packed, {});
        auto lzw = std::make_unique<Lzw>();
        // compress_file writes beside its input: pack a copy named as the archive's stem.
        bench_run({"cp", s.plain, s.expanded}, "", "");
        if (!lzw->compress_file(s.expanded.c_str())) std::abort();
        if (!bench_run({"compress", "-c", s.plain}, "", s.peer_packed)) std::abort();
    }
    return s;
}

template <bool TEXT> void OursCompress(benchmark::State& state) {
    const Sample& s = sample(TEXT);
    auto lzw = std::make_unique<Lzw>();
    for (auto _ : state)
        if (!lzw->compress_file(s.expanded.c_str())) state.SkipWithError("compress_file failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SIZE));
}

template <bool TEXT> void PeerCompress(benchmark::State& state) {
    const Sample& s = sample(TEXT);
    const std::string out = s.peer_packed + ".out";
    for (auto _ : state)
        if (!bench_run({"compress", "-c", s.plain}, "", out)) state.SkipWithError("compress failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SIZE));
}

// One expansion each way, timed on the wall clock (the peer runs as a process of its own).
double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <bool TEXT> bool ours_expand(Lzw& lzw) {
    return lzw.decompress_file(sample(TEXT).ours_packed.c_str());
}

template <bool TEXT> bool peer_expand(Lzw&) {
    const Sample& s = sample(TEXT);
    return bench_run({"uncompress", "-c", s.peer_packed}, "", s.plain + ".out");
}

// The floor under our expansion: the peer's output made as durable as ours. Ours replaces
// a file in place, so it waits for the new bytes to reach the disk before the rename; the
// peer writes to a pipe and never waits for the disk.
template <bool TEXT> bool peer_expand_durable(Lzw& lzw) {
    if (!peer_expand<TEXT>(lzw)) return false;
    const int fd = ::open((sample(TEXT).plain + ".out").c_str(), O_WRONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return synced;
}

// The machine's speed swings by more than half for seconds at a time (its processors are
// shared), and the expansions' targets lie close to the peer's: each iteration expands the
// file once each way, in an order that rotates, so that every side meets the same swings.
// The iteration's time is ours; the peer's and the floor's are its sides.
template <bool TEXT> void Expand(benchmark::State& state) {
    using Turn = bool (*)(Lzw&);
    constexpr Turn turns[] = {ours_expand<TEXT>, peer_expand<TEXT>, peer_expand_durable<TEXT>};
    constexpr const char* what[] = {"decompress_file failed", "uncompress failed", "uncompress or fsync failed"};
    auto lzw = std::make_unique<Lzw>();
    bench_time_in_turn(state, {"ours", "ncompress", "ncompress_fsync"}, [&](int side, std::string& why) {
        const double start = wall_seconds();
        if (!turns[side](*lzw)) {
            why = what[side];
            return -1.0;
        }
        return wall_seconds() - start;
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SIZE));
}
} // namespace

BENCHMARK(OursCompress<true>)->Name("LzwCompressText/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PeerCompress<true>)
    ->Name("LzwCompressText/ncompress")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
constexpr int EXPAND_RUNS = 15;
constexpr double EXPAND_RUN_TIME = 0.2;
#define LZW_EXPAND(function, name)                                                                           \
    BENCHMARK(function)                                                                                      \
        ->Name(name)                                                                                         \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->MinTime(EXPAND_RUN_TIME)                                                                           \
        ->Repetitions(EXPAND_RUNS)                                                                           \
        ->UseManualTime()
LZW_EXPAND(Expand<true>, "LzwExpandText");
BENCHMARK(OursCompress<false>)->Name("LzwCompressRandom/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PeerCompress<false>)
    ->Name("LzwCompressRandom/ncompress")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
LZW_EXPAND(Expand<false>, "LzwExpandRandom");

static const int rows = [] {
    char runs[64]; // as the benchmark library prints the runs in the name
    std::snprintf(runs, sizeof runs, "/min_time:%.3f/repeats:%d/manual_time", EXPAND_RUN_TIME, EXPAND_RUNS);
    // Each expansion's benchmark, or one of its sides.
    auto expand = [&](const char* name, const char* side = "") {
        return std::string(name) + runs + (*side ? "#" : "") + side;
    };
    bench_ratio_row("LZW compress 20 MB text vs ncompress", "LzwCompressText/ours/real_time",
                    "LzwCompressText/ncompress/real_time", 1.0);
    // Where writing the peer's output to the disk alone costs more than the target allows,
    // the expansion is held to the peer with its output made durable, as ours must be.
    bench_floor_row("LZW expand 20 MB text vs ncompress", expand("LzwExpandText"),
                    expand("LzwExpandText", "ncompress"), 1.0, expand("LzwExpandText", "ncompress_fsync"), 1.0,
                    RatioKind::COST, FLOOR_KERNEL_FLUSH);
    bench_ratio_row("LZW compress 20 MB random vs ncompress", "LzwCompressRandom/ours/real_time",
                    "LzwCompressRandom/ncompress/real_time", 1.0);
    bench_floor_row("LZW expand 20 MB random vs ncompress", expand("LzwExpandRandom"),
                    expand("LzwExpandRandom", "ncompress"), 1.0, expand("LzwExpandRandom", "ncompress_fsync"),
                    1.0, RatioKind::COST, FLOOR_KERNEL_FLUSH);
    return 0;
}();

BENCH_RATIO_MAIN()
