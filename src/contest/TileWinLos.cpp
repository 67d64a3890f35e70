// The tile game's result window: the results of a won level and their count-up, and the
// buttons that go on (next), play again (retry), play again with more time (easier) or leave
// the lost level (give up).
#include "contest/TileWinLos.h"

#include "contest/TileGameIn.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "shell/DisplayMode.h"
#include "tables/T_TGAME.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>

namespace {
constexpr uint32_t TILE_RESULT_WHITE = 0xFFFFFFFF, TILE_RESULT_BLACK = 0xFF000000;
constexpr uint32_t TILE_RESULT_TITLE = screen_colour_from_argb(0xFF00C0FF); // red 0, green 192, blue 255

// The black copies one pixel to the left and right go down first and the white text last, so the
// white lies on top and keeps a dark edge over the frame.
void tile_result_line(int32_t x, int32_t y, int32_t max_x, const char* text) {
    Font2D& f = font_verdana_12;
    const int16_t limit = int16_t(max_x);
    f.put(int16_t(x - 1), int16_t(y), text, TILE_RESULT_BLACK, limit, 0, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0, 1.0f, 1.0f);
    f.put(int16_t(x + 1), int16_t(y), text, TILE_RESULT_BLACK, limit, 0, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0, 1.0f, 1.0f);
    f.put(int16_t(x), int16_t(y), text, TILE_RESULT_WHITE, limit, 0, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0, 1.0f, 1.0f);
}

// Large values count up in 200 steps, small ones by 1 a tick.
void tile_result_count_up(int32_t& shown, int32_t value) {
    // A negative value is never reached by counting: the counter stays at 0.
    if (shown >= value) return;
    const int32_t step = value / 200;
    // The full step is used only while it is smaller than what is left, so the counter cannot pass
    // its value. For 1000 the step is 5: the counter climbs by fives to 995, then by ones to 1000.
    // Below 200 the division gives 0 and the counter moves by 1.
    shown += step >= 1 && step < value - shown ? step : 1;
}
} // namespace

// Clearing `results_set` makes `open(WON)` fail until `set_results` has run.
int32_t TileWinLos::init() {
    bitmaps = &tile_game_res;
    texture.release_all();
    const struct {
        Button* button;
        const char *up, *over, *down;
    } looks[4] = {{&retry_button, "retryU", "retryO", "retryD"},
                  {&easier_button, "easierU", "easierO", "easierD"},
                  {&next_button, "nextU", "nextO", "nextD"},
                  {&give_up_button, "nextU", "nextO", "nextD"}};
    // The image order here is up, down, over, down, not the order of the table's fields, and the
    // pressed image is passed twice. The give-up button shares the next button's images.
    for (const auto& l : looks)
        l.button->init(0, 0, bitmaps, l.up, l.down, l.over, l.down, 0, 0, 0, 1, 1, 0, 36, 36);
    results_set = 0;
    kind = 0;
    visible = 0;
    return 1;
}

int32_t TileWinLos::deinit() {
    texture.release_all();
    for (Button* b : {&retry_button, &easier_button, &next_button, &give_up_button})
        b->deinit();
    bitmaps = nullptr;
    return 1;
}

bool TileWinLos::open(int32_t kind_no) {
    // A win needs results first, while a loss can open at any time because it shows none. A
    // refused call returns before anything is changed, so a window already open stays as it was.
    if (kind_no == WON ? !results_set : kind_no != LOST) return false;
    kind = kind_no;
    const int32_t height = kind == WON ? WON_HEIGHT : LOST_HEIGHT;
    // Integer division drops the odd pixel: on a 1024 by 768 screen a won box starts at 321, 218
    // and ends at 702, 549, while a lost one starts at y 282.
    box_x1 = (cur_display_mode.width - WIDTH) / 2;
    box_y1 = (cur_display_mode.height - height) / 2;
    box_x2 = box_x1 + WIDTH;
    box_y2 = box_y1 + height;
    // All four buttons are placed for either kind. The next button's offset of 265 lies below the
    // 204-pixel lost box, which does no harm because `detect` and `disp` leave it out for a loss.
    retry_button.move(int16_t(box_x1 + 30), int16_t(box_y1 + 98), -1, -1, 0);
    easier_button.move(int16_t(box_x1 + 30), int16_t(box_y1 + 138), -1, -1, 0);
    next_button.move(int16_t(box_x1 + 30), int16_t(box_y1 + 265), -1, -1, 0);
    give_up_button.move(int16_t(box_x1 + GIVE_UP_X), int16_t(box_y1 + 98), -1, -1, 0);
    visible = 1;
    drawn = 0;
    return true;
}

void TileWinLos::set_results(int32_t tiles_cleared, int32_t goal_tiles_cleared, int32_t optional_collected,
                             int32_t elapsed_ms, int32_t time_bonus, int32_t total_score, int32_t fame_gain,
                             int32_t fame_rating) {
    // The counters restart at 0 so that `update` counts up again from nothing for the new results.
    shown_tiles = shown_goal_tiles = shown_optional = shown_bonus = shown_total = 0;
    tiles = tiles_cleared;
    goal_tiles = goal_tiles_cleared;
    optional_count = optional_collected;
    elapsed = elapsed_ms;
    bonus = time_bonus;
    total = total_score;
    gain = fame_gain;
    rating = fame_rating;
    // The variant is drawn once here and kept, since a draw in `disp` could change the line from
    // one frame to the next.
    title_variant = 1 + misc.random(2);
    results_set = 1;
}

void TileWinLos::update() {
    if (!visible || kind != WON) return;
    tile_result_count_up(shown_tiles, tiles);
    tile_result_count_up(shown_goal_tiles, goal_tiles);
    tile_result_count_up(shown_total, total);
    // These two rise by 1 a tick whatever their size, so a bonus of 300 takes 300 ticks. Time,
    // fame gain and rating have no counter and show their final values at once.
    if (shown_optional < optional_count) ++shown_optional;
    if (shown_bonus < bonus) ++shown_bonus;
}

// Returns 1 when a button was hit and acted on, 0 otherwise, also when the window is hidden or the
// input was already handled.
int32_t TileWinLos::detect(uint8_t already_handled) {
    if (!visible || already_handled) return 0;
    if (kind == WON) {
        if (!next_button.detect()) return 0;
        // The window closes before the panel is called. Closing afterwards would hide it again if
        // the panel had opened it anew during the call.
        close();
        tile_game_panel.finish_won();
        return 1;
    }
    if (give_up_button.detect()) {
        close();
        tile_game_panel.give_up();
        return 1;
    }
    const bool retry = retry_button.detect() != 0;
    // The easier button is not asked once retry was hit, so one call leads to a single restart,
    // and `easier` alone tells the panel which kind it is.
    const bool easier = !retry && easier_button.detect() != 0;
    if (!retry && !easier) return 0;
    close();
    tile_game_panel.restart(easier);
    return 1;
}

int32_t TileWinLos::disp(uint8_t layer) {
    if (!visible) return 0;
    if (!bitmaps || !bitmaps->loaded) error_report.fatal("The tile game's bitmap set \"TILEGAME\" is not loaded.");
    texture.take(0, "TILEGAME");
    const int32_t x1 = box_x1, y1 = box_y1, x2 = box_x2, y2 = box_y2;
    // `layer` is a bit mask: bit 1 draws the frame, bit 4 the texts, and the buttons get the whole
    // mask to pick their own parts.
    if (layer & 1) {
        // The top piece takes 35 pixels and the bottom one 20. The middle piece fills the rest,
        // 276 pixels for a win and 149 for a loss, so the same three images serve both heights.
        view_2d.draw_bitmap(x1, y1, "win_top", bitmaps, TILE_RESULT_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y1 + 35,
                            0.0f);
        view_2d.draw_bitmap(x1, y1 + 35, "win_mid", bitmaps, TILE_RESULT_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2,
                            y2 - 20, 0.0f);
        view_2d.draw_bitmap(x1, y2 - 20, "win_bot", bitmaps, TILE_RESULT_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2,
                            y2 + 1, 0.0f);
    }
    if (kind == WON) {
        next_button.disp(layer);
    } else {
        retry_button.disp(layer);
        easier_button.disp(layer);
        give_up_button.disp(layer);
    }
    if (!(layer & 4)) return 1;
    const char* title = kind == WON ? t_tgame.winlose_16() : t_tgame.winlose_17();
    // Eight black copies around the centre give the title an outline on all sides; the coloured
    // one must follow them to stay on top.
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                font_verdana_12_bold.put_centre(int16_t(x1 + dx), int16_t(y1 - 5 + dy), int16_t(x2 + dx),
                                                int16_t(y1 + 30 + dy), title, TILE_RESULT_BLACK, 0, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0,
                                                1.0f, 1.0f);
    font_verdana_12_bold.put_centre(int16_t(x1), int16_t(y1 - 5), int16_t(x2), int16_t(y1 + 30), title,
                                    TILE_RESULT_TITLE, 0, TILE_TEXT_STAGE_A, TILE_TEXT_STAGE_B, 0, 1.0f, 1.0f);
    // The limit leaves the same 30-pixel margin on the right as on the left: 381 - 30 = 351.
    const int32_t left = x1 + 30, limit = x1 + 351;
    if (kind == WON) {
        tile_result_line(left, y1 + 50, limit, t_tgame.winlose_n(title_variant));
        tile_result_line(left, y1 + 82, limit, t_tgame.winlose_4(shown_tiles));
        tile_result_line(left, y1 + 104, limit, t_tgame.winlose_5(shown_goal_tiles));
        tile_result_line(left, y1 + 126, limit, t_tgame.winlose_6(shown_optional));
        // 125000 ms gives s = 125, m = 2 and sec = 5. Seconds below 10 go to a text of their own,
        // `winlose_8`.
        const int32_t s = elapsed / 1000, m = s / 60, sec = s - 60 * m;
        tile_result_line(left, y1 + 158, limit, sec < 10 ? t_tgame.winlose_8(m, sec) : t_tgame.winlose_7(m, sec));
        tile_result_line(left, y1 + 180, limit, t_tgame.winlose_9(shown_bonus));
        tile_result_line(left, y1 + 202, limit, t_tgame.winlose_10(shown_total));
        tile_result_line(left, y1 + 234, limit, gain > 0 ? t_tgame.winlose_11(gain, rating) : t_tgame.winlose_18(rating));
        // Captions sit 38 pixels right of and 8 below their button's corner, here 30 + 38 and 265
        // + 8. Moving a button in `open` means moving its caption here too.
        tile_result_line(x1 + 68, y1 + 273, -1, t_tgame.winlose_12());
    } else {
        tile_result_line(left, y1 + 50, limit, t_tgame.winlose_13());
        tile_result_line(x1 + 68, y1 + 106, -1, t_tgame.winlose_14());
        tile_result_line(x1 + 68, y1 + 146, -1, t_tgame.winlose_15());
        tile_result_line(x1 + GIVE_UP_X + 38, y1 + 106, limit, t_tgame.winlose_19());
    }
    return 1;
}
