// Speed of the lists tab's performer list: one frame at 1024 x 768 with its strip of six item
// pictures, one of which has no picture at all, built and batched by the 2D view without the
// device, is held under 0.1 ms of processor time. The pictures are asked for on every frame, so
// the missing one must be a cheap answer rather than a search of the texture folders.
#include "BenchGame.h"
#include "BenchRatio.h"
#include "core/GameSet.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "item/ItemRes.h"
#include "item/PerfGRes.h"
#include "mesh/ModelDir.h"
#include "screens/report/RepoList.h"
#include "screens/report/ReportIn.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {
// The sample tables the performer list reads, the player's company knowing the Duo, and the
// list opened on it with six pictures in its strip (MUSSTAND01 has none).
bool open_performer_list() {
    static int opened = 0;
    if (opened) return opened > 0;
    opened = -1;
    if (!open_bench_game()) return false;
    // The item table checks that each item's model exists.
    for (const char* folder : {"MODEL", "ITEM", "ANIM"})
        std::filesystem::copy(std::filesystem::path(MV_GAME_DIR) / folder, folder,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    model_dir.init();
    for (const char* folder : {"item", "unit", "anim", "model"})
        model_dir.add_folder(folder, 1, nullptr);
    model_dir.rescan(1);
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    cur_game.load_tuning();
    cur_game.load_resources();
    group_array.add(1, "Corner", "CB", Color{});
    const int32_t duo = perform_group_res.find("DUO");
    if (!duo) return false;
    group_array.get(1)->add_known_perform_group(duo);
    cur_game.campaign_id = 2;
    cur_game.scenario_id = 5;
    report_panel.create(-1, -1, 0, 0, 0, 1, 0);
    RepoList& l = report_list_panel;
    l.create(-1, -1, 0, 0, 0, 1, 0);
    l.list_kind = RepoList::LIST_PERFORMERS;
    report_panel.current_tab = ReportIn::TAB_LIST;
    report_panel.open();
    l.open();
    l.show();
    l.update();
    l.select_performer(duo);
    l.performer_items.clear();
    for (const char* name : {"STAGE01", "SOFA01", "STOOL", "CHAIR", "STOVE01", "MUSSTAND01"})
        if (const int32_t item = item_res.find_item(name)) l.performer_items.push_back(int16_t(item));
    if (l.performer_items.size() != 6) return false;
    l.performer_first_item = 1;
    opened = 1;
    return true;
}
} // namespace

static void PerformerListFrameBatchedOnly(benchmark::State& state) {
    if (!open_performer_list()) {
        state.SkipWithError("no offscreen device or sample data");
        return;
    }
    for (auto _ : state) {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            report_list_panel.disp(layer);
        view_2d.clear();
    }
}
BENCHMARK(PerformerListFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int performer_budget_rows = [] {
    bench_budget_row("a frame of the performer list, six pictures one missing, batched only",
                     "PerformerListFrameBatchedOnly", 0.1e-3);
    return 0;
}();
