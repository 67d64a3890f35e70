// The organization game: the shuffled tiles, the presses judged against the next number, and the
// completion scored by the time left, after the time-out test of the same tick.
#include "contest/CCMGame3.h"

#include "core/Misc.h"
#include "tables/T_CKCONT.h"
#include "tables/TuningValue.h"
#include "ui/BmpRes.h"

#include <cstdio>

namespace {
constexpr CCMGame::Look CCMG3_LOOK = {
    3, "CCMGAME3", &cook_cont_minigame3_res, "CCMGame3", 370, "ORGANIZA", "ORGANIZA", 34, 200, 270, 200};

// A tile: "Grey" once done, else its number or letter.
int32_t ccmg3_tile_draw(Button* b, uint8_t layer) {
    if (!(layer & 1)) return 1;
    char name[32];
    if (b->pressed)
        std::snprintf(name, sizeof name, "Grey");
    else
        std::snprintf(name, sizeof name, "%s%u", cc_mini_game3_panel.tile_mode == 2 ? "Lett_" : "",
                      unsigned(b->user_word_1));
    cc_mini_game3_panel.piece(name, b->x1 - cc_mini_game3_panel.left(), b->y1 - cc_mini_game3_panel.top());
    return 1;
}
} // namespace

CCMGame3::CCMGame3() : CCMGame(CCMG3_LOOK) {}

void CCMGame3::init_game() {
    init_toggles(tiles, 30, 100, 64, ccmg3_tile_draw);
}

void CCMGame3::deinit_game() {
    for (Button& b : tiles)
        b.deinit();
}

void CCMGame3::clear_marks() {
    for (Button& b : tiles)
        b.pressed = 0;
}

void CCMGame3::open_game() {
    next_number = 1;
    tile_mode = uint8_t(misc.random_range(1, 2));
    bool used[7] = {};
    for (Button& b : tiles) {
        int32_t n;
        do
            n = misc.random_range(1, 6);
        while (used[n]);
        used[n] = true;
        b.user_word_1 = uint32_t(n);
    }
    clear_marks();
}

void CCMGame3::judge(int32_t t) {
    Button& b = tiles[t];
    if (b.user_word_1 == next_number) {
        b.pressed = 1;
        ++next_number;
        play_sound("SWS07A");
    } else {
        next_number = 1;
        clear_marks();
        play_sound("SWS07B");
    }
}

int32_t CCMGame3::detect_play() {
    for (int32_t t = 0; t < 6; ++t) {
        if (tiles[t].pressed) continue; // a done tile no longer reacts
        if (tiles[t].detect()) {
            judge(t);
            return 1;
        }
        if (detect_help_exit()) return 1;
    }
    return 0;
}

// The time-out first: when both fall in one tick, the attempt is lost.
void CCMGame3::test_time_out() {
    time_out_then_complete(next_number > 6);
}

void CCMGame3::draw_game(uint8_t layer) {
    disp_timer(layer);
    for (Button& b : tiles)
        b.disp(layer);
}

std::string CCMGame3::help_text() const {
    std::string text;
    add_help(text, t_ckcont.minigame_19(tile_mode));
    add_help(text, "\n");
    add_help(text, t_ckcont.minigame_20(tile_mode));
    add_help(text, t_ckcont.minigame_21(tile_mode));
    add_help(text, t_ckcont.minigame_22());
    add_help(text, "\n");
    add_help(text, t_ckcont.minigame_23(tile_mode));
    return text;
}
