#pragma once
// The tile game's win and lose window, global `tile_game_win_lose_panel`: it keeps a won level's
// results and counts them up while it shows.
#include "core/CallLog.h"

#include <cstdint>

class TileWinLos : public StandIn {
public:
    enum : int32_t { WON = 1, LOST = 2 };

    TileWinLos() : StandIn("TileWinLos") {}

    uint8_t visible = 0;
    int32_t kind = 0;
    uint8_t results_set = 0;
    int32_t tiles = 0, goal_tiles = 0, optional_count = 0, elapsed = 0, bonus = 0, total = 0, gain = 0,
            rating = 0;
    int32_t shown_tiles = 0, shown_goal_tiles = 0, shown_optional = 0, shown_bonus = 0, shown_total = 0;
    int32_t title_variant = 1;

    bool open(int32_t kind_no);
    void close() { visible = 0; }
    void set_results(int32_t tiles_cleared, int32_t goal_tiles_cleared, int32_t optional_collected,
                     int32_t elapsed_ms, int32_t time_bonus, int32_t total_score, int32_t fame_gain,
                     int32_t fame_rating);
    // Per tick while a win shows: the counters move towards their values.
    void update();
};

extern TileWinLos tile_game_win_lose_panel;
