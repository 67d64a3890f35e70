// Speed of the options dialog: one frame of the open dialog on the sound page at 1024 x 768 with
// two drop-down lists of five entries open over it, its three layer passes built and batched by
// the 2D view without the device, under a screen's 0.5 ms share of processor time.
#include "BenchGame.h"
#include "BenchRatio.h"
#include "screens/front/DropDownList.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/OptionsTabPage.h"
#include "shell/GameOption.h"
#include "tables/GamePlayRes.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {
bool open_dialog() {
    static int opened = 0;
    if (opened) return opened > 0;
    opened = open_bench_game() ? 1 : -1;
    if (opened < 0) return false;
    game_play_res.load((std::filesystem::path(MV_GAME_DIR) / "RESOURCE" / "GAMEPLAY.RES").c_str(), false);
    game_option_res.load("GAMEOPTI");
    game_option_ex_res.load("GAMEOPEX");
    performance_panel_res.load("PERFIN");
    game_option.init();
    game_option.set_defaults();
    game_option_ex.create(-1, -1, 0, 0, 0, 1, 0);
    return true;
}
} // namespace

static void OptionsFrameBatchedOnly(benchmark::State& state) {
    if (!open_dialog()) {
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

static const int rows = [] {
    bench_budget_row("a frame of the options dialog, sound page, two lists open, batched only",
                     "OptionsFrameBatchedOnly", 0.5e-3);
    return 0;
}();

BENCH_RATIO_MAIN()
