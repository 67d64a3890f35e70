#pragma once
// Side-by-side benchmarks: each row times our path and its peer in the same run (Google
// Benchmark, interleaved repetitions) and prints the ratio of the medians against the
// row's target. Rows are registered by the benchmarks' names. A row whose benchmarks could
// not run is printed as MISSED with the reason, never left out.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

enum class RatioKind {
    COST, // ours / peer of the time per iteration, at most the target
    RATE, // peer / ours of the time per iteration (a rate ratio), at least the target
};

// A benchmark that measures nothing fails its rows: one whose iterations take no time (a loop
// the compiler emptied), or one that sets the counter "work" (faces drawn, items handled) to 0.
//
// A benchmark may time other sides in turn with ours inside each of its iterations, so that
// every side runs in the same spells of a shared machine: it reports each side's seconds in
// a counter named "side:NAME" (benchmark::Counter::kAvgIterations, so its time per
// iteration), and a row names that side as "<benchmark name>#NAME".
constexpr const char* BENCH_SIDE_PREFIX = "side:";

// Times the sides named in `names` in turn within each iteration of `state`, in an order that
// rotates from one iteration to the next. `turn(side, why)` does that side's work once and
// returns its seconds; a negative value ends the benchmark with `why`. Side 0 is ours, and its
// seconds are the iteration's manual time. The others are reported as the benchmark's sides.
void bench_time_in_turn(benchmark::State& state, const std::vector<std::string>& names,
                        const std::function<double(int side, std::string& why)>& turn);

// Registers a row: `ours` and `peer` are benchmark names as Google Benchmark prints them.
void bench_ratio_row(const std::string& label, const std::string& ours, const std::string& peer,
                     double target, RatioKind kind = RatioKind::COST);

// Registers a row with a floor beside it: `floor` is the benchmark of the same work done by
// the least program or plainly, timed in the same run. The row is judged by its own target.
// Only where the floor is work our code cannot avoid, named by `floor_is` (the driver's
// compiler, the kernel's copy of a file), may it stand in: where the floor's own ratio to the
// peer misses the target, or meets it by less than its noise band (a quarter, or
// `floor_target` where that is less), the row is judged instead by ours / floor against
// `floor_target`, printed with both figures and the word "floor". Without `floor_is` the
// floor's figure is only printed beside a missed row. A rate row (RatioKind::RATE) compares
// the rates the same way.
void bench_floor_row(const std::string& label, const std::string& ours, const std::string& peer,
                     double target, const std::string& floor, double floor_target,
                     RatioKind kind = RatioKind::COST, const char* floor_is = nullptr);

// Registers a row with a fixed budget where no peer fits: the median time per iteration of
// `ours` is at most `seconds`, counted in processor time of the benchmark's thread (its
// manual time where it keeps one), so that other work on the machine does not count.
void bench_budget_row(const std::string& label, const std::string& ours, double seconds);

// A budget row with a floor beside it: `floor` is the benchmark of the same work done by the
// least program, timed in the same run in the same kind of time. The row is judged by its
// budget; only where the floor is work our code cannot avoid, named by `floor_is`, and the
// floor alone comes within its noise band of the budget (a quarter, or `floor_target` where
// that is less), is the row judged instead by ours / floor against `floor_target`, printed
// with both figures and the word "floor".
void bench_budget_floor_row(const std::string& label, const std::string& ours, double seconds,
                            const std::string& floor, double floor_target, const char* floor_is = nullptr);

// What a floor may stand for: the work no code of ours can avoid.
constexpr const char* FLOOR_DRIVER_COMPILER = "the driver's compiler";
constexpr const char* FLOOR_KERNEL_COPY = "the kernel's copy of the file";
constexpr const char* FLOOR_KERNEL_FLUSH = "the kernel's write of the file to the disk";

// Runs the benchmarks (5 interleaved repetitions where a row has a peer, unless the command
// line says otherwise) and prints the table of rows, then every benchmark no row names;
// returns 1 when a row misses its target or did not run. With --bench_rows first, it lists
// the rows it would print (labels, then the names of the benchmarks no row names) instead.
int bench_ratio_main(int argc, char** argv);

#define BENCH_RATIO_MAIN()                                                                                   \
    int main(int argc, char** argv) {                                                                        \
        return bench_ratio_main(argc, argv);                                                                 \
    }
