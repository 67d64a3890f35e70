// The season tool: plays the whole game headless (offscreen, no dialogs) from the title menu as
// scripted players play it, and prints each run's books month by month: guests arrived,
// seated, served and paid, those who left unserved and why, dishes per chef-hour, the wait from
// seat to dish, revenue, the cost lines, profit, cash and each goal's figure against its target.
// Then the economy's targets, met or MISSED (exit status 1 when one is missed).
//
//   mvseason [--runs sandbox,c1s1,c1s2,c2s1] [--players good,passive,careless] [--months N]
//            [--frame-ms MS] [--seed N] [--jobs N] [--trace] [--data GAME_FOLDER]
//
// Each run plays in a process of its own. The sandbox plays --months months (6 by default); a
// chapter plays to its end (its won or lost board) or --months months, whichever comes first.
#include "season/SeasonRuns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s + ",") {
        if (c == ',') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    return out;
}

int usage() {
    std::fprintf(stderr, "usage: mvseason [--runs sandbox,c1s1,c1s2,c2s1] [--players good,passive,careless]\n"
                         "                [--months N] [--frame-ms MS] [--seed N] [--jobs N] [--trace]\n"
                         "                [--data GAME_FOLDER]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    using namespace season;
    SeasonOptions options;
    std::vector<std::string> wheres = {"sandbox", "c1s1", "c1s2", "c2s1"};
    std::vector<std::string> styles = {"good", "passive", "careless"};
    int32_t months = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--runs")
            wheres = split(value());
        else if (a == "--players")
            styles = split(value());
        else if (a == "--months")
            months = std::atoi(value().c_str());
        else if (a == "--frame-ms")
            options.frame_ms = uint32_t(std::atoi(value().c_str()));
        else if (a == "--seed")
            options.seed = uint32_t(std::atoi(value().c_str()));
        else if (a == "--jobs")
            options.jobs = std::atoi(value().c_str());
        else if (a == "--trace")
            options.trace = true;
        else if (a == "--messages")
            options.messages = true;
        else if (a == "--trace-units")
            options.trace_units = std::atoi(value().c_str());
        else if (a == "--data")
            options.data = value();
        else
            return usage();
    }
    if (options.frame_ms < 1 || options.frame_ms > 1000) return usage();
    if (options.data.empty() && !std::getenv("MORVANTA_DATA")) {
        // The build's game folder lies beside the tool.
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) options.data = (self.parent_path() / "game").string();
    }
    for (const std::string& w : wheres)
        for (const std::string& s : styles) {
            RunPlan plan;
            if (!parse_where(w, plan.where) || !parse_style(s, plan.style)) return usage();
            // The careless player is the sandbox's comparison only.
            if (plan.style == Style::CARELESS && plan.where != Where::SANDBOX) continue;
            plan.months = months > 0 ? months : plan.where == Where::SANDBOX ? 6 : 60;
            options.runs.push_back(plan);
        }
    const std::vector<RunResult> results = play_runs(options);
    std::printf("\n%-44s %-22s %-24s %s\n", "target", "figure", "wanted", "");
    bool missed = false;
    for (const TargetRow& t : judge_targets(results)) {
        if (t.why == "not run") continue;
        missed |= !t.met;
        std::printf("%-44s %-22s %-24s %s%s%s\n", t.label.c_str(), t.figure.c_str(), t.target.c_str(),
                    t.met ? "met" : "MISSED", t.why.empty() ? "" : ": ", t.why.c_str());
    }
    return missed ? 1 : 0;
}
