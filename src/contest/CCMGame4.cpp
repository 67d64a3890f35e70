// The ingredients game: six ingredient buttons, the shopping row they must be pressed in, and the
// completion scored by the time left, after the time-out test of the same tick.
#include "contest/CCMGame4.h"

#include "core/Misc.h"
#include "tables/T_NEW.h"
#include "tables/TuningValue.h"
#include "ui/BmpRes.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr CCMGame::Look CCMG4_LOOK = {
    4, "CCMGAME4", &cook_cont_minigame4_res, "CCMGame4", 390, "GAME4", "ORGANIZA", 34, 200, 315, 200};

// A button: its frame, and its ingredient until it is done.
int32_t ccmg4_button_draw(Button* b, uint8_t layer) {
    if (!(layer & 1)) return 1;
    CCMGame4& g = cc_mini_game4_panel;
    const int32_t x = b->x1 - g.left(), y = b->y1 - g.top();
    g.piece("big", x, y);
    if (!b->pressed) {
        char name[32];
        std::snprintf(name, sizeof name, "ingr%u", unsigned(b->user_word_1));
        g.piece(name, x + 10, y + 7);
    }
    return 1;
}
} // namespace

CCMGame4::CCMGame4() : CCMGame(CCMG4_LOOK) {}

void CCMGame4::init_game() {
    init_toggles(buttons, 23, 170, 80, ccmg4_button_draw);
}

void CCMGame4::deinit_game() {
    for (Button& b : buttons)
        b.deinit();
}

void CCMGame4::clear_marks() {
    for (Button& b : buttons)
        b.pressed = 0;
}

void CCMGame4::open_game() {
    next_index = 0;
    for (Button& b : buttons) {
        misc.random_range(1, 14); // the first draw is thrown away
        b.user_word_1 = uint32_t(misc.random_range(1, 14));
    }
    clear_marks();
    bool used[7] = {};
    for (int16_t& s : sequence) {
        int32_t k;
        do
            k = misc.random_range(1, 6);
        while (used[k]);
        used[k] = true;
        s = int16_t(buttons[k - 1].user_word_1);
    }
}

void CCMGame4::judge(int32_t k) {
    Button& b = buttons[k];
    if (next_index < 6 && int32_t(b.user_word_1) == sequence[next_index]) {
        b.pressed = 1;
        ++next_index;
        play_sound("SWS07A");
    } else {
        next_index = 0;
        clear_marks();
        play_sound("SWS07B");
    }
}

int32_t CCMGame4::detect_play() {
    if (detect_help_exit()) return 1;
    for (int32_t k = 0; k < 6; ++k) {
        if (buttons[k].pressed) continue; // a done button no longer reacts
        if (buttons[k].detect()) {
            judge(k);
            return 1;
        }
    }
    return 0;
}

// The time-out first: when both fall in one tick, the attempt is lost.
void CCMGame4::test_time_out() {
    time_out_then_complete(next_index >= 6);
}

void CCMGame4::draw_game(uint8_t layer) {
    disp_timer(layer);
    if (layer & 1) {
        const int32_t c = misc.round(std::sin(double(Misc::get_time()) / 80.0) * 3.0);
        char name[32];
        for (int32_t k = 0; k < 6; ++k) {
            const int32_t x = 60 + 60 * (k % 3), y = 75 + 45 * (k / 3);
            piece("little", x, y);
            std::snprintf(name, sizeof name, "ingr%db", sequence[k]);
            piece(name, x + 5, y + 5);
            if (k == next_index) piece("pointer", x - c + 35, y + c - 5);
        }
    }
    for (Button& b : buttons)
        b.disp(layer);
}

std::string CCMGame4::help_text() const {
    std::string text;
    add_help(text, t_new.game4_1());
    add_help(text, t_new.game4_2());
    add_help(text, t_new.game4_3());
    add_help(text, t_new.game4_4());
    add_help(text, t_new.game4_5());
    add_help(text, t_new.game4_6());
    add_help(text, "\n");
    add_help(text, t_new.game4_7());
    return text;
}
