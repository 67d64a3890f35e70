// Speed of the conversation box, of the script dialogue box and of the animation table: one frame
// of a full box of text with three choices drawn offscreen by the 2D view (under 0.5 ms of
// processor time); one frame of the dialogue box with both lines, three choices and both figures
// submitted, built and batched by the 2D view (under 0.3 ms, its peer the conversation box's
// frame of the same run); an action's animation name and a loaded animation found by name (each
// under 1 us).
#include "BenchRatio.h"
#include "BenchFiles.h"
#include "BenchGame.h"
#include "render/Sys3D.h"
#include "render/TextureManager.h"
#include "render/VideoConfig.h"
#include "screens/staff/Cust4Dlg.h"
#include "script/DialogEntry.h"
#include "script/DialogSystem.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "mesh/AnimDef.h"
#include "tables/AnimationRes.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

// The game's window and device over the sample data, in a scratch folder of its own so
// that nothing the start-up writes lands in the game folder.
bool open_game() {
    static int opened = 0;
    if (opened) return opened > 0;
    opened = open_bench_game() ? 1 : -1;
    if (opened < 0) return false;
    font_verdana_12.init("font_verdana_12", 14, 14, 34, 33, 255, 1, 1, 0, 0);
    font_verdana_10_bold.init("font_verdana_10_bold", 12, 12, 39, 33, 255, 1, 1, 0, 0);
    dialog_system_res.load("DLGSYS");
    texture_manager.get("DLGSYS");
    texture_manager.flush_loads();
    dialog_system.init();
    customer_dialog_res.load("CUST4DLG");
    texture_manager.get("Cust4Dlg");
    texture_manager.flush_loads();
    customer_dialog_panel.create(0, 0, int16_t(cur_display_mode.width), int16_t(cur_display_mode.height), 0, 1, 0);
    return true;
}
} // namespace

// A box whose line fills it, under three choices, fully typed: the frame, the name, the
// text, the choices and their lights, queued and drawn.
static void ConversationBoxFrame(benchmark::State& state) {
    if (!open_game()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    std::string line;
    while (line.size() < 380)
        line += "The soup of the day is a clear broth with herbs from the garden. ";
    line.resize(380);
    const int32_t d = dialog_system.add_dialog(0, line.c_str());
    for (const char* choice : {"Yes, please.", "What else is there?", "Just the bill, thank you."})
        dialog_system.add_choice(d, choice, 1);
    sys.elapsed_ms = 1000;
    dialog_system.disp(7); // typed out and the choices shown
    view_2d.clear();
    for (auto _ : state) {
        dialog_system.disp(7);
        if (view_2d.can_render())
            view_2d.render();
        else
            view_2d.clear();
    }
    dialog_system.del_all_dialog();
}
BENCHMARK(ConversationBoxFrame)->Unit(benchmark::kMicrosecond);

// The dialogue box with the customer's line and the chef's question under three choices, typed
// out: both boxes, the names, the lines, the choices with their markers and both figures
// submitted, then the batch built and dropped (the batched-only measure: no device draw).
static void DialogueBoxFrameBatchedOnly(benchmark::State& state) {
    if (!open_game()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    Cust4Dlg& box = customer_dialog_panel;
    box.open();
    box.add_line(Cust4Dlg::CUSTOMER, 0, "The soup was lovely. I have not eaten this well since I came to Baytown.");
    box.add_line(Cust4Dlg::CHEF, 0, "How shall I answer her?");
    for (const char* choice : {"Thank her warmly", "Tell her about the recipe", "Say nothing"})
        box.add_choice(choice, 1, Cust4Dlg::CHEF);
    sys.elapsed_ms = 1000;
    auto frame = [&] {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            box.disp_if_visible(layer);
        box.render_portraits();
        view_2d.clear();
    };
    frame(); // typed out and the choices shown
    frame();
    for (auto _ : state)
        frame();
    box.close();
}
BENCHMARK(DialogueBoxFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static void ActionAnimName(benchmark::State& state) {
    int32_t action = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_action_anim_name(action, 22, nullptr));
        action = (action + 37) % 520;
    }
}
BENCHMARK(ActionAnimName);

// The last set's member, already loaded: every set before it is looked through.
static void FindLoadedAnim(benchmark::State& state) {
    static AnimationSet sets[40];
    static AnimDef defs[40];
    for (int i = 0; i < 40; ++i) {
        sets[i].number = int16_t(i + 1);
        std::snprintf(sets[i].name, sizeof sets[i].name, "SET%02d", i);
        std::snprintf(defs[i].name, sizeof defs[i].name, "SET%02d", i);
        sets[i].anim_def = &defs[i];
    }
    animation_res.sets = sets;
    animation_res.set_count = 40;
    int32_t set = 0, index = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(animation_res.find_anim("SET39", &set, &index, false));
    if (!animation_res.find_anim("SET39", &set, &index, false) || set != 40) state.SkipWithError("not found");
    animation_res.sets = nullptr;
    animation_res.set_count = 0;
}
BENCHMARK(FindLoadedAnim);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a frame of a full conversation box", "ConversationBoxFrame", 0.0005);
    bench_budget_row("a frame of the dialogue box, batched", "DialogueBoxFrameBatchedOnly", 0.0003);
    bench_budget_row("an action's animation name", "ActionAnimName", 1e-06);
    bench_budget_row("a loaded animation found by name", "FindLoadedAnim", 1e-06);
    return 0;
}();
