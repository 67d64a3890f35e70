// The economy's targets, measured by the season tool's runs (tools/season/) in one program: the
// whole game played headless from the title menu by the scripted players, each run in a process
// of its own, three at a time. The sandbox for six months by the good, the passive and the
// careless player; each campaign chapter by the good player to its end and by the passive one
// for the chapter's length. A row is a target (no peer: the figure against what the target
// asks), met or MISSED; the runs' month tables come first.
//
//   build/bench_season [--bench_rows] [--jobs N]
#include "season/SeasonRuns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    using namespace season;
    SeasonOptions options;
    options.jobs = 3;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--bench_rows")) {
            for (const std::string& label : target_labels())
                std::printf("season: %s\n", label.c_str());
            return 0;
        }
        if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc) options.jobs = std::atoi(argv[++i]);
        // Google Benchmark's own options, which scripts/bench passes to every program, mean
        // nothing to whole seasons.
    }
    options.data = MV_GAME_DIR;
    for (Where where : {Where::SANDBOX, Where::C1S1, Where::C1S2, Where::C2S1})
        for (Style style : {Style::GOOD, Style::PASSIVE, Style::CARELESS}) {
            if (style == Style::CARELESS && where != Where::SANDBOX) continue;
            RunPlan plan;
            plan.where = where, plan.style = style;
            plan.months = where == Where::SANDBOX ? 6 : 60;
            options.runs.push_back(plan);
        }
    const std::vector<RunResult> results = play_runs(options);
    std::printf("\n%-52s %14s %14s %9s %10s\n", "row (medians)", "ours", "peer", "ratio", "target");
    bool missed = false;
    for (const TargetRow& t : judge_targets(results)) {
        missed |= !t.met;
        const std::string label = "season: " + t.label;
        const std::string verdict = t.met ? "met" : "MISSED (" + (t.why.empty() ? "the figure misses it" : t.why) + ")";
        std::printf("%-52s %14s %14s %9s %10s %s\n", label.c_str(), t.figure.empty() ? "-" : t.figure.c_str(), "-",
                    "-", t.target.c_str(), verdict.c_str());
    }
    return missed ? 1 : 0;
}
