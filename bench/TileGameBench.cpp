// The tile game's rules in the tick: one `TileGame::process` step of a cascade on a full 10 x 10
// board (clearing, dropping, falling, scanning; 50 us budget), and the move search on a board
// that has no move, which tries every swap (100 us budget): together 5% of a 2 ms world tick.
// The screen: one frame of a 10 x 10 board with the combo banner, its three layer passes built
// and batched by the 2D view without the device (a screen's 0.5 ms share of a frame).
#include "BenchGame.h"
#include "BenchRatio.h"
#include "food/IngreRes.h"
#include "tables/GamePlayRes.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "core/Misc.h"
#include "item/PerformanceStage.h"
#include "shell/Sys.h"

#include <cstring>

namespace {
constexpr int32_t BENCH_TILE_TYPES = 5;

void tile_bench_board() {
    tile_game.reset(false);
    tile_game.type_count = BENCH_TILE_TYPES;
    tile_game.goals.assign(BENCH_TILE_TYPES, 0);
    tile_game.collected.assign(BENCH_TILE_TYPES, 0);
    tile_game.goals[0] = 1000000; // never met: the level goes on
    tile_game.tile_types = {1, 2, 3, 4, 5};
    tile_game.tuning.perc1 = 100;
    tile_game.tuning.drop_sp = 8;
    tile_game.tuning.swap_sp = 4;
    tile_game.tuning.match3 = 10;
    tile_game.tuning.sp_perc = 20;
    tile_game.rows = tile_game.columns = TileGame::MAX_SIDE;
    // Rows shifted by two types: no run of three anywhere, and no swap makes one.
    for (int32_t r = 0; r < tile_game.rows; ++r)
        for (int32_t c = 0; c < tile_game.columns; ++c) {
            TileCell& cell = tile_game.cells[r][c];
            cell.init(r, c, '1');
            cell.type = 1 + (c + 2 * r) % BENCH_TILE_TYPES;
        }
    tile_game.find_column_ends();
    tile_game_panel.layout_board();
}

void TileCascadeTick(benchmark::State& state) {
    misc.set_random_seed(77);
    sys.elapsed_ms = 16;
    tile_bench_board();
    // A cascade: the middle rows all of one type, cleared as long runs.
    for (int32_t r = 3; r < 6; ++r)
        for (int32_t c = 0; c < tile_game.columns; ++c)
            tile_game.cells[r][c].type = 1;
    TileCell start[TileGame::MAX_SIDE][TileGame::MAX_SIDE];
    std::memcpy(start, tile_game.cells, sizeof start);
    tile_game.started = 1;
    tile_game.state = TileGame::SCANNING;
    int64_t steps = 0;
    for (auto _ : state) {
        if (tile_game.state == TileGame::READY || tile_game.state == TileGame::RESHUFFLING || tile_game.paused) {
            state.PauseTiming();
            std::memcpy(tile_game.cells, start, sizeof start);
            tile_game.paused = 0;
            tile_game.state = TileGame::SCANNING;
            performance_stage.deinit();
            state.ResumeTiming();
        }
        sys.game_time_ms += 16;
        tile_game.process();
        ++steps;
    }
    state.counters["work"] = double(steps);
    performance_stage.deinit();
    tile_game.reset(false);
}

void TileFindMoveNone(benchmark::State& state) {
    tile_bench_board();
    if (tile_game.find_move()) state.SkipWithError("the board has a move");
    int64_t searches = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tile_game.find_move());
        ++searches;
    }
    state.counters["work"] = double(searches);
    tile_game.reset(false);
}
void TileScreenFrame(benchmark::State& state) {
    if (!open_bench_game()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    ingred_res.init();
    tile_game_res.load("TILEGAME");
    ingredient_preview_res.load("INGRPREV");
    tile_game_panel.create(-1, -1, 0, 0, 0, 1, 0);
    tile_bench_board();
    tile_game.type_count = ingred_res.get_count();
    tile_game.goals.assign(size_t(tile_game.type_count), 0);
    tile_game.collected.assign(size_t(tile_game.type_count), 0);
    tile_game.goals[0] = 50;
    tile_game.state = TileGame::READY;
    tile_game_panel.visible = 1;
    tile_game_panel.show_combo(400, 300, 444, 344, 12);
    tile_game_panel.combo_alpha = 200;
    for (auto _ : state) {
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            tile_game_panel.disp(layer);
        view_2d.clear();
    }
    state.counters["work"] = double(state.iterations());
    tile_game_panel.visible = 0;
    tile_game.reset(false);
}
} // namespace

BENCHMARK(TileScreenFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(TileCascadeTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(TileFindMoveNone)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    bench_budget_row("tile game, one cascade tick, 10 x 10", "TileCascadeTick", 0.000050);
    bench_budget_row("tile game, move search without a move, 10 x 10", "TileFindMoveNone", 0.000100);
    bench_budget_row("tile game screen, 10 x 10 with the combo banner, per frame", "TileScreenFrame", 0.0005);
    return bench_ratio_main(argc, argv);
}
