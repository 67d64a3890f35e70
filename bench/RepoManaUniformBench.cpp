// Speed of the management tab's uniform page: one frame at 1024 x 768 of the page with its four
// staff figures playing their idle animations, the 2D passes batched and the four previews
// rendered through the device (under 0.5 ms of processor time, a screen's share of a frame).
// The device's own work is counted in the same thread, so the figure is an upper bound of ours.
#include "BenchGame.h"
#include "BenchRestaurant.h"
#include "BenchRatio.h"
#include "core/GameSet.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/OccupierArray.h"
#include "item/ModelRes.h"
#include "mesh/BoneNameRes.h"
#include "mesh/ModelDir.h"
#include "platform/PathResolve.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoManaUniform.h"
#include "screens/report/ReportIn.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/GamePlayRes.h"
#include "tables/UniformRes.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"
#include "unit/UnitRes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {
namespace fs = std::filesystem;

bool open_uniform_world() {
    static int opened = 0;
    if (opened) return opened > 0;
    opened = open_bench_game() ? 1 : -1;
    if (opened < 0) return false;
    // The figures' models and animations are read where the sample data lies.
    fs::current_path(MV_GAME_DIR);
    game_play_res.load((fs::path(MV_GAME_DIR) / "RESOURCE" / "GAMEPLAY.RES").c_str(), false);
    bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    resolve_game_path_flush();
    model_dir.init();
    for (const char* folder : {"MODEL", "ANIM"})
        model_dir.add_folder(folder, 1, nullptr);
    model_dir.rescan(1);
    animation_res.init();
    unit_res.init();
    model_res.init();
    uniform_res.init();
    Firm::load_tuning();
    report_panel_res.load("REPORT");
    report_management_res.load("REPOMANA");
    // Cuisine class 0, any class: the classes table is not loaded.
    Firm& firm = bench_player_restaurant(0, false);
    for (int32_t kind : {11, 5, 7, 9}) {
        std::vector<int16_t> list;
        uniform_res.collect(list, kind, 0);
        if (!list.empty()) firm.change_uniform(kind, list.front());
    }
    report_panel.create(-1, -1, 0, 0, 0, 1, 0);
    report_management_panel.create(-1, -1, 0, 0, 0, 1, 0);
    return true;
}
} // namespace

static void UniformPageFrame(benchmark::State& state) {
    if (!open_uniform_world()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    report_panel.select_mode = ReportIn::SELECT_FIRM;
    report_panel.select_firm = 1;
    report_panel.current_tab = ReportIn::TAB_MANAGE;
    report_panel.open();
    report_panel.open_tab();
    report_panel.update();
    RepoMana& m = report_management_panel;
    m.page = RepoMana::PAGE_UNIFORM;
    m.open();
    m.update();
    int32_t figures = 0;
    for (UniformPreview* p : m.previews)
        figures += p && p->body() ? 1 : 0;
    for (auto _ : state) {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
            report_panel.disp(layer);
            m.disp(layer);
        }
        view_2d.clear();
        sys.frame_time_ms += 16;
        m.render_previews();
    }
    state.counters["work"] = figures;
    report_panel.close();
}
BENCHMARK(UniformPageFrame)->Unit(benchmark::kMicrosecond);

static const int uniform_budget_rows = [] {
    bench_budget_row("a frame of the uniform page with four animated figures", "UniformPageFrame", 0.5e-3);
    return 0;
}();
