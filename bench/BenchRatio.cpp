#include "BenchRatio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {
struct Row {
    std::string label, ours, peer;
    double target;
    RatioKind kind;
};

std::vector<Row>& rows() {
    static std::vector<Row> list;
    return list;
}

// Keeps the time per iteration of every repetition, by benchmark name.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> seconds;

    void ReportRuns(const std::vector<Run>& report) override {
        for (const Run& run : report) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            seconds[run.benchmark_name()].push_back(run.real_accumulated_time / double(run.iterations));
        }
        ConsoleReporter::ReportRuns(report);
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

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

void bench_ratio_row(const std::string& label, const std::string& ours, const std::string& peer,
                     double target, RatioKind kind) {
    rows().push_back({label, ours, peer, target, kind});
}

int bench_ratio_main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitions_given = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitions_given = true;
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!repetitions_given) args.push_back(repetitions);
    args.push_back(interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int failed = 0;
    std::printf("\n%-44s %14s %14s %9s %10s\n", "row (medians)", "ours", "peer", "ratio", "target");
    for (const Row& row : rows()) {
        const auto ours = reporter.seconds.find(row.ours), peer = reporter.seconds.find(row.peer);
        if (ours == reporter.seconds.end() || peer == reporter.seconds.end()) continue; // filtered out
        const double o = median(ours->second), p = median(peer->second);
        const bool cost = row.kind == RatioKind::COST;
        const double ratio = cost ? o / p : p / o;
        const bool met = cost ? ratio <= row.target : ratio >= row.target;
        char target[24];
        std::snprintf(target, sizeof target, "%s %.2f x", cost ? "<=" : ">=", row.target);
        std::printf("%-44s %14s %14s %8.2fx %10s %s\n", row.label.c_str(), with_unit(o).c_str(),
                    with_unit(p).c_str(), ratio, target, met ? "met" : "MISSED");
        if (!met) failed = 1;
    }
    std::fflush(stdout);
    return failed;
}
