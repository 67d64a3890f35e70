#pragma once
// The tile game's result window, global `tile_game_win_lose_panel`: a won level's results
// counted up with the next button, or a lost level's retry and easier buttons and the give-up
// button that leaves the level unwon.
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>

class BmpRes;

class TileWinLos : public Widget {
public:
    enum : int32_t { WON = 1, LOST = 2 };
    static constexpr int32_t WIDTH = 381, WON_HEIGHT = 331, LOST_HEIGHT = 204;
    static constexpr int32_t GIVE_UP_X = 220; // the give-up button's left, right of "Try again"

    ScreenTextureHold texture; // "TILEGAME"
    BmpRes* bitmaps = nullptr;
    int32_t kind = 0;
    uint8_t results_set = 0;
    int32_t tiles = 0, goal_tiles = 0, optional_count = 0, elapsed = 0, bonus = 0, total = 0, gain = 0,
            rating = 0;
    int32_t shown_tiles = 0, shown_goal_tiles = 0, shown_optional = 0, shown_bonus = 0, shown_total = 0;
    int32_t title_variant = 1;
    Button retry_button, easier_button, next_button;
    // Beside retry: a player who cannot win the level leaves it, unwon, instead of trying again.
    Button give_up_button;
    int32_t box_x1 = 0, box_y1 = 0, box_x2 = 0, box_y2 = 0;

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    // Kind 1 only once results are set, or 2; other kinds are refused.
    bool open(int32_t kind_no);
    void close() { visible = 0; }
    void set_results(int32_t tiles_cleared, int32_t goal_tiles_cleared, int32_t optional_collected,
                     int32_t elapsed_ms, int32_t time_bonus, int32_t total_score, int32_t fame_gain,
                     int32_t fame_rating);
    // Per tick while a win shows: the counters move towards their values.
    void update();
};

extern TileWinLos tile_game_win_lose_panel;
