#pragma once
// The season tool's runs: a run is one player style in one game (the sandbox, or a campaign
// chapter reached as the player reaches it), played from the title menu in a process of its
// own for a number of game months or to the chapter's end, its month table printed. The
// targets of the economy are judged over the runs' results.
#include "ScriptedPlayer.h"

#include <string>
#include <vector>

namespace season {

enum class Where { SANDBOX, C1S1, C1S2, C2S1 };
const char* where_name(Where where);
bool parse_where(const std::string& name, Where& where);

struct RunPlan {
    Where where = Where::SANDBOX;
    Style style = Style::GOOD;
    int32_t months = 6; // the sandbox's; a chapter plays to its end (at most this many months)
};

// What a run leaves for the judging: its month rows and how the chapter ended.
struct RunResult {
    RunPlan plan;
    std::string failure;   // empty when the run played its months
    int32_t result = 0;    // the chapter's board: 1 won, -1 lost, 0 none (the sandbox)
    int32_t months_left = 0; // at a win: whole months before the chapter's deadline
    int32_t traps = 0;
    std::vector<MonthRow> rows;
    std::string table;     // as printed
};

struct SeasonOptions {
    std::vector<RunPlan> runs;
    uint32_t frame_ms = 20;
    uint32_t seed = 1;
    int32_t jobs = 1;
    bool trace = false;
    int32_t trace_units = 0;
    bool messages = false; // the restaurants' messages under each month's row
    std::string data; // the game folder, empty for MORVANTA_DATA or the one beside the tool
};

// Plays one run in this process (the program started and stopped here).
RunResult play_run(const RunPlan& plan, const SeasonOptions& options);
// Plays every run in a process of its own, `jobs` at a time, in the order given.
std::vector<RunResult> play_runs(const SeasonOptions& options);

// One target of the economy and whether the runs meet it.
struct TargetRow {
    std::string label;
    std::string figure, target;
    bool met = false;
    std::string why; // when missed or not run
};
std::vector<TargetRow> judge_targets(const std::vector<RunResult>& results);
// The labels of every target `judge_targets` can give, in its order.
std::vector<std::string> target_labels();

} // namespace season
