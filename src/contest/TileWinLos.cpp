// The tile game's result window: the results of a won level and their count-up.
#include "contest/TileWinLos.h"

#include "core/Misc.h"

#include <algorithm>

bool TileWinLos::open(int32_t kind_no) {
    if (kind_no == WON ? !results_set : kind_no != LOST) return false;
    kind = kind_no;
    visible = 1;
    return true;
}

void TileWinLos::set_results(int32_t tiles_cleared, int32_t goal_tiles_cleared, int32_t optional_collected,
                             int32_t elapsed_ms, int32_t time_bonus, int32_t total_score, int32_t fame_gain,
                             int32_t fame_rating) {
    shown_tiles = shown_goal_tiles = shown_optional = shown_bonus = shown_total = 0;
    tiles = tiles_cleared;
    goal_tiles = goal_tiles_cleared;
    optional_count = optional_collected;
    elapsed = elapsed_ms;
    bonus = time_bonus;
    total = total_score;
    gain = fame_gain;
    rating = fame_rating;
    title_variant = 1 + misc.random(2);
    results_set = 1;
}

namespace {
// Large values count up in 200 steps, small ones by 1 a tick.
void tile_result_count_up(int32_t& shown, int32_t value) {
    if (shown >= value) return;
    const int32_t step = value / 200;
    shown += step >= 1 && step < value - shown ? step : 1;
}
} // namespace

void TileWinLos::update() {
    if (!visible || kind != WON) return;
    tile_result_count_up(shown_tiles, tiles);
    tile_result_count_up(shown_goal_tiles, goal_tiles);
    tile_result_count_up(shown_total, total);
    if (shown_optional < optional_count) ++shown_optional;
    if (shown_bonus < bonus) ++shown_bonus;
}
