// Speed of the options dialog over the sample data: one frame of the open dialog on the sound
// page at 1024 x 768 with two drop-down lists of five entries open over it, its three layer
// passes built and batched by the 2D view without the device, under a screen's 0.5 ms share of
// processor time; and the whole change of screen size through the video page (the display
// reset into the new size and the interface made again for it), under 500 ms: a wait the player
// sees once per change.
#include "BenchGame.h"
#include "BenchRatio.h"
#include "game/Game.h"
#include "screens/front/DropDownList.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOptionVideo.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/OptionsTabPage.h"
#include "shell/DisplayMode.h"
#include "ui/View2D.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {
// The whole sample set in the scratch folder, the device started and the resources loaded, as
// the game loads them: the dialog is one of the screens made.
bool open_game() {
    static int opened = 0;
    if (opened) return opened > 0;
    namespace fs = std::filesystem;
    const fs::path here(bench_folder());
    for (const fs::directory_entry& e : fs::directory_iterator(MV_GAME_DIR))
        if (!fs::exists(here / e.path().filename()))
            fs::copy(e.path(), here / e.path().filename(), fs::copy_options::recursive);
    opened = open_bench_game() ? 1 : -1;
    if (opened < 0) return false;
    cur_game.init();
    cur_game.load_resources();
    loading_progress.end();
    return game_option_ex.created && game_option_ex.video_page;
}
} // namespace

static void OptionsFrameBatchedOnly(benchmark::State& state) {
    if (!open_game()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    game_option_ex.open(GameOpEx::CENTRED);
    game_option_ex.select_page(GameOpEx::TAB_SOUND);
    DropDownList lists[2];
    for (int32_t k = 0; k < 2; ++k) {
        lists[k].set_items(5);
        for (int32_t i = 0; i < 5; ++i)
            lists[k].set_item_text(i, OptionsTabPage::option_text(65 + i));
        lists[k].list_width = 126;
        lists[k].row_height = 14;
        lists[k].selected = 1;
        lists[k].hover = 2;
        lists[k].open = 1;
        const int16_t x = int16_t(game_option_ex.x1 + 310), y = int16_t(game_option_ex.y1 + 200 + 60 * k);
        lists[k].place(x, y, int16_t(x + DropDownList::BOX_W - 1), int16_t(y + DropDownList::BOX_H - 1));
    }
    for (auto _ : state) {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            game_option_ex.disp(layer);
        DropDownList::disp_all(lists, 2);
        view_2d.clear();
    }
    game_option_ex.close();
}
BENCHMARK(OptionsFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

// Apply on the video page with the other offered size picked, each time: 1280 x 1024 and back.
static void ResolutionChange(benchmark::State& state) {
    if (!open_game()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    game_option_ex.open(GameOpEx::CENTRED);
    game_option_ex.select_page(GameOpEx::TAB_VIDEO);
    DropDownList& sizes = game_option_ex.video_page->lists[GameOptionVideo::LIST_RESOLUTION];
    if (sizes.find_value(2) < 0 || sizes.find_value(4) < 0) {
        state.SkipWithError("the display offers no second size");
        return;
    }
    int32_t changes = 0;
    for (auto _ : state) {
        const int16_t row = cur_display_mode.mode_id == 4 ? 2 : 4;
        sizes.selected = int16_t(sizes.find_value(row));
        game_option_ex.video_page->apply(1);
        changes += cur_display_mode.mode_id == row;
    }
    state.counters["work"] = changes;
    game_option_ex.close();
}
BENCHMARK(ResolutionChange)->Unit(benchmark::kMillisecond);

static const int rows = [] {
    bench_budget_row("a frame of the options dialog, sound page, two lists open, batched only",
                     "OptionsFrameBatchedOnly", 0.5e-3);
    bench_budget_row("a change of screen size through the video page, interface made again", "ResolutionChange",
                     0.5);
    return 0;
}();

BENCH_RATIO_MAIN()
