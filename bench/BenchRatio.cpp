#include "BenchRatio.h"
#include "core/MemEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {
enum class Kind { COST, RATE, BUDGET };

struct Row {
    std::string label, ours, peer; // no peer for a budget
    double target;
    Kind kind;
    std::string floor = {}; // a ratio row's floor, none when empty
    double floor_target = 0;
    const char* floor_is = nullptr; // what the floor stands for, when it may stand in
};

std::vector<Row>& rows() {
    static std::vector<Row> list;
    return list;
}

// Keeps the time per iteration of every repetition and the reason of every benchmark that
// could not run, by benchmark name, in the order they ran.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> seconds, processor_seconds;
    std::map<std::string, std::string> errors;
    std::vector<std::string> order;

    void ReportRuns(const std::vector<Run>& report) override {
        for (const Run& run : report) {
            if (run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.benchmark_name();
            if (!seconds.count(name) && !errors.count(name)) order.push_back(name);
            const auto work = run.counters.find("work");
            const double per_iteration =
                run.iterations ? run.real_accumulated_time / double(run.iterations) : 0.0;
            if (run.error_occurred)
                errors[name] = run.error_message.empty() ? "failed" : run.error_message;
            else if (run.iterations == 0)
                errors[name] = "ran no iteration";
            else if (work != run.counters.end() && double(work->second) <= 0)
                errors[name] = "measured nothing (no work counted)";
            else if (per_iteration < 1e-10)
                errors[name] = "measured nothing (an iteration took no time)";
            else {
                seconds[name].push_back(run.real_accumulated_time / double(run.iterations));
                processor_seconds[name].push_back(run.cpu_accumulated_time / double(run.iterations));
                keep_sides(name, run);
            }
        }
        ConsoleReporter::ReportRuns(report);
    }

    // Why a benchmark has no time: empty when it has one. A side timed within a benchmark
    // has no time when that benchmark has none.
    std::string missing(const std::string& name, bool filtered) const {
        for (const std::string& of : {name, name.substr(0, name.find('#'))})
            if (const auto e = errors.find(of); e != errors.end()) return name + ": " + e->second;
        if (seconds.count(name)) return {};
        return filtered ? std::string() : name + " did not run";
    }

private:
    // The sides a benchmark timed in turn with its own work, each in the time kind of the
    // benchmark (its time per iteration both as real and as processor time).
    void keep_sides(const std::string& name, const Run& run) {
        const std::string prefix = BENCH_SIDE_PREFIX;
        for (const auto& [key, counter] : run.counters) {
            if (key.compare(0, prefix.size(), prefix) != 0) continue;
            const std::string side = name + "#" + key.substr(prefix.size());
            if (!seconds.count(side) && !errors.count(side)) order.push_back(side);
            if (double(counter) < 1e-10) {
                errors[side] = "measured nothing (an iteration took no time)";
                continue;
            }
            seconds[side].push_back(double(counter));
            processor_seconds[side].push_back(double(counter));
        }
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The ratio a / b of two benchmarks' times. Sides of one benchmark (its own time and those of
// its sides) were timed in the same iterations, so each repetition gives a ratio of its own and
// the ratio is their median: the spells a repetition met are divided out. Otherwise it is the
// ratio of the medians.
bool timed_together(const CollectingReporter& reporter, const std::string& a, const std::string& b) {
    return a.substr(0, a.find('#')) == b.substr(0, b.find('#')) &&
           reporter.seconds.at(a).size() == reporter.seconds.at(b).size();
}

double ratio_of(const CollectingReporter& reporter, const std::string& a, const std::string& b) {
    const std::vector<double>&x = reporter.seconds.at(a), &y = reporter.seconds.at(b);
    if (!timed_together(reporter, a, b)) return median(x) / median(y);
    std::vector<double> each(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        each[i] = x[i] / y[i];
    return median(each);
}

// How far above a floor its own variance reaches: a quarter (a software driver's compile of one
// program varied by that much between runs here), or less where the row's allowance over its
// floor is less. A target within that band of the floor is decided by the floor's variance.
double floor_band(double allowance) { return std::min(allowance, 1.25); }

std::string with_unit(double s) {
    char text[32];
    if (s >= 1.0)
        std::snprintf(text, sizeof text, "%.3f s", s);
    else if (s >= 1e-3)
        std::snprintf(text, sizeof text, "%.3f ms", s * 1e3);
    else if (s >= 1e-6)
        std::snprintf(text, sizeof text, "%.3f us", s * 1e6);
    else
        std::snprintf(text, sizeof text, "%.2f ns", s * 1e9);
    return text;
}
} // namespace

namespace {
// The labels of the rows, then the names of the benchmarks no row names (those the rest of
// the command line selects), one a line: what a program would print had it run.
int list_rows(int argc, char** argv) {
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    char list[] = "--benchmark_list_tests=true";
    args.push_back(list);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    std::ostringstream names;
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&names);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::set<std::string> named;
    for (const Row& row : rows()) {
        std::printf("%s\n", row.label.c_str());
        named.insert(row.ours);
        named.insert(row.peer);
        named.insert(row.floor);
    }
    std::istringstream in(names.str());
    for (std::string name; std::getline(in, name);)
        if (!name.empty() && !named.count(name)) std::printf("%s\n", name.c_str());
    return 0;
}
} // namespace

void bench_time_in_turn(benchmark::State& state, const std::vector<std::string>& names,
                        const std::function<double(int side, std::string& why)>& turn) {
    const int sides = int(names.size());
    std::vector<double> seconds(names.size()), totals(names.size(), 0.0);
    int round = 0;
    for (auto _ : state) {
        for (int j = 0; j < sides; ++j) {
            const int side = (round + j) % sides;
            std::string why;
            seconds[size_t(side)] = turn(side, why);
            if (seconds[size_t(side)] < 0) {
                state.SkipWithError(why.empty() ? (names[size_t(side)] + " failed").c_str() : why.c_str());
                return;
            }
        }
        ++round;
        state.SetIterationTime(seconds[0]);
        for (int side = 1; side < sides; ++side)
            totals[size_t(side)] += seconds[size_t(side)];
    }
    for (int side = 1; side < sides; ++side)
        state.counters[BENCH_SIDE_PREFIX + names[size_t(side)]] =
            benchmark::Counter(totals[size_t(side)], benchmark::Counter::kAvgIterations);
}

void bench_ratio_row(const std::string& label, const std::string& ours, const std::string& peer,
                     double target, RatioKind kind) {
    rows().push_back({label, ours, peer, target, kind == RatioKind::COST ? Kind::COST : Kind::RATE});
}

void bench_floor_row(const std::string& label, const std::string& ours, const std::string& peer,
                     double target, const std::string& floor, double floor_target, RatioKind kind,
                     const char* floor_is) {
    rows().push_back({label, ours, peer, target, kind == RatioKind::COST ? Kind::COST : Kind::RATE, floor,
                      floor_target, floor_is});
}

void bench_budget_row(const std::string& label, const std::string& ours, double seconds) {
    rows().push_back({label, ours, {}, seconds, Kind::BUDGET});
}

void bench_budget_floor_row(const std::string& label, const std::string& ours, double seconds,
                            const std::string& floor, double floor_target, const char* floor_is) {
    rows().push_back({label, ours, {}, seconds, Kind::BUDGET, floor, floor_target, floor_is});
}

int bench_ratio_main(int argc, char** argv) {
    mem_note_entry(); // the game's own entry sets up its heap so
    std::vector<char*> args(argv, argv + argc);
    bool repetitions_given = false, filtered = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitions_given = true;
        if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0) filtered = true;
    }
    if (argc > 1 && std::strcmp(argv[1], "--bench_rows") == 0) return list_rows(argc, argv);
    const bool peers =
        std::any_of(rows().begin(), rows().end(), [](const Row& r) { return !r.peer.empty(); });
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!repetitions_given && peers) args.push_back(repetitions);
    args.push_back(interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int failed = 0;
    std::set<std::string> named;
    std::printf("\n%-52s %14s %14s %9s %10s\n", "row (medians; budgets: least run)", "ours", "peer", "ratio",
                "target");
    for (const Row& row : rows()) {
        named.insert(row.ours);
        if (!row.peer.empty()) named.insert(row.peer);
        char target[32];
        if (row.kind == Kind::BUDGET)
            std::snprintf(target, sizeof target, "<= %s", with_unit(row.target).c_str());
        else
            std::snprintf(target, sizeof target, "%s %.2f x",
                          row.kind == Kind::COST ? "<=" : ">=", row.target);
        if (!row.floor.empty()) named.insert(row.floor);
        std::string why = reporter.missing(row.ours, filtered);
        if (why.empty() && !row.peer.empty()) why = reporter.missing(row.peer, filtered);
        if (why.empty() && !row.floor.empty()) why = reporter.missing(row.floor, filtered);
        const bool absent = !reporter.seconds.count(row.ours) ||
                            (!row.peer.empty() && !reporter.seconds.count(row.peer)) ||
                            (!row.floor.empty() && !reporter.seconds.count(row.floor));
        if (absent) {
            // Left out by the command line's filter, or unable to run: said either way.
            std::printf("%-52s %14s %14s %9s %10s %s\n", row.label.c_str(), "-", "-", "-", target,
                        why.empty() ? "not run (filtered out)" : ("MISSED (" + why + ")").c_str());
            if (!why.empty()) failed = 1;
            continue;
        }
        if (row.kind == Kind::BUDGET) {
            // The processor time of the benchmark's thread, unless it keeps a time of its own:
            // the least of the repetitions, which other work on a shared machine can only
            // lengthen (its caches, its processors' clocks), never shorten.
            const auto budget_time = [&](const std::string& name) {
                const bool manual = name.find("manual_time") != std::string::npos;
                const std::vector<double>& v = (manual ? reporter.seconds : reporter.processor_seconds).at(name);
                return *std::min_element(v.begin(), v.end());
            };
            const double t = budget_time(row.ours);
            bool met = t <= row.target;
            std::string verdict = met ? "met" : "MISSED (over its budget)";
            std::string peer = "-", ratio = "-";
            if (!row.floor.empty()) { // the floor is printed as the row's peer
                const double f = budget_time(row.floor);
                char text[400];
                peer = with_unit(f);
                const double over_floor =
                    timed_together(reporter, row.ours, row.floor) ? ratio_of(reporter, row.ours, row.floor) : t / f;
                std::snprintf(text, sizeof text, "%.2fx", over_floor);
                ratio = text;
                // Judged over a floor of work no code of ours avoids, where it comes within its
                // noise band of the budget: there that work alone decides the budget.
                if (!met && row.floor_is && f * floor_band(row.floor_target) > row.target) {
                    met = over_floor <= row.floor_target;
                    std::snprintf(text, sizeof text, "%s, %s: %s %s; ours %s = %.2f x it, <= %.2f x)",
                                  met ? (f > row.target ? "met (the budget under its floor"
                                                        : "met (the budget within its floor's target")
                                      : "MISSED (over its floor's target",
                                  row.floor_is, row.floor.c_str(), with_unit(f).c_str(), with_unit(t).c_str(),
                                  over_floor, row.floor_target);
                    verdict = text;
                } else if (!met) {
                    std::snprintf(text, sizeof text, "MISSED (over its budget; the least program %s reads %s)",
                                  row.floor.c_str(), with_unit(f).c_str());
                    verdict = text;
                }
            }
            std::printf("%-52s %14s %14s %9s %10s %s\n", row.label.c_str(), with_unit(t).c_str(), peer.c_str(),
                        ratio.c_str(), target, verdict.c_str());
            if (!met) failed = 1;
            continue;
        }
        const double o = median(reporter.seconds.at(row.ours));
        const double p = median(reporter.seconds.at(row.peer));
        const bool cost = row.kind == Kind::COST;
        const double ratio = cost ? ratio_of(reporter, row.ours, row.peer) : ratio_of(reporter, row.peer, row.ours);
        bool met = cost ? ratio <= row.target : ratio >= row.target;
        std::string verdict = met ? "met" : "MISSED (over its target)";
        if (!met && !row.floor.empty()) {
            const double f = median(reporter.seconds.at(row.floor));
            // The floor's own ratio to the peer, and ours to the floor, as the row compares.
            const double floor_ratio = cost ? ratio_of(reporter, row.floor, row.peer)
                                            : ratio_of(reporter, row.peer, row.floor),
                         over_floor = cost ? ratio_of(reporter, row.ours, row.floor)
                                           : ratio_of(reporter, row.floor, row.ours);
            // Judged against the floor where the target lies beyond it, or within its noise
            // band: there the floor's variance alone decides.
            const double reach = cost ? floor_ratio * floor_band(row.floor_target)
                                      : floor_ratio / floor_band(1 / row.floor_target);
            if (!row.floor_is) {
                char text[400];
                std::snprintf(text, sizeof text, "MISSED (over its target; the least program %s = %.2f x the peer)",
                              row.floor.c_str(), floor_ratio);
                verdict = text;
            } else if (cost ? reach > row.target : reach < row.target) {
                const bool beyond = cost ? floor_ratio > row.target : floor_ratio < row.target;
                met = cost ? over_floor <= row.floor_target : over_floor >= row.floor_target;
                char text[400];
                std::snprintf(text, sizeof text, "%s, %s: %s %s = %.2f x the peer; ours %.2f x it, %s %.2f x)",
                              !met     ? "MISSED (over its floor's target"
                              : beyond ? "met (the target beyond its floor"
                                       : "met (the target within its floor's target",
                              row.floor_is, row.floor.c_str(), with_unit(f).c_str(), floor_ratio, over_floor,
                              cost ? "<=" : ">=", row.floor_target);
                verdict = text;
            }
        }
        std::printf("%-52s %14s %14s %8.2fx %10s %s\n", row.label.c_str(), with_unit(o).c_str(),
                    with_unit(p).c_str(), ratio, target, verdict.c_str());
        if (!met) failed = 1;
    }
    // The benchmarks no row names: their figures, or why they have none.
    for (const std::string& name : reporter.order) {
        if (named.count(name)) continue;
        const std::string why = reporter.missing(name, filtered);
        if (!why.empty()) {
            std::printf("%-52s %14s %14s %9s %10s MISSED (%s)\n", name.c_str(), "-", "-", "-", "-",
                        why.c_str());
            failed = 1;
        } else {
            std::printf("%-52s %14s %14s %9s %10s no target\n", name.c_str(),
                        with_unit(median(reporter.seconds.at(name))).c_str(), "-", "-", "-");
        }
    }
    std::fflush(stdout);
    return failed;
}
