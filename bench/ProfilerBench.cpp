// Cost of the CPU profiler's per-frame work: a marked section (begin and end together) must
// stay under 100 ns and closing a frame outside the averaging frame under 5 us, since both
// run every frame.
#include "BenchRatio.h"
#include "shell/CpuUsage.h"
#include "shell/ProfileScope.h"
#include "shell/Sys.h"

#include <benchmark/benchmark.h>

static void ProfiledSection(benchmark::State& state) {
    CpuUsage& cpu = cpu_usage;
    cpu.init(nullptr);
    cpu.begin(1); // a nested path, as a frame's sections are
    for (auto _ : state) {
        cpu.begin(2);
        cpu.end(2);
    }
    cpu.end(1);
    cpu.deinit();
}
BENCHMARK(ProfiledSection);

static void ProfiledScope(benchmark::State& state) {
    cpu_usage.init(nullptr);
    for (auto _ : state) {
        ProfileScope scope(7);
        benchmark::ClobberMemory();
    }
    cpu_usage.deinit();
}
BENCHMARK(ProfiledScope);

static void FrameEnd(benchmark::State& state) {
    cpu_usage.init(nullptr);
    sys.frame_time_ms = 100000;
    cpu_usage.frame_end(1); // the window starts; the same time never averages again
    for (auto _ : state)
        cpu_usage.frame_end(1000);
    cpu_usage.deinit();
}
BENCHMARK(FrameEnd);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a marked section", "ProfiledSection", 1e-07);
    bench_budget_row("a marked scope", "ProfiledScope", 1e-07);
    bench_budget_row("closing a frame", "FrameEnd", 5e-06);
    return 0;
}();
