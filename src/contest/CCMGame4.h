#pragma once
// The fourth contest mini-game, global `cc_mini_game4_panel` ("ingredients"): six ingredient
// buttons are pressed in the order of the shopping row shown above them.
#include "contest/CCMGame.h"

class CCMGame4 : public CCMGame {
public:
    Button buttons[6]; // each keeps its ingredient in `user_word_1` and its done mark in `pressed`
    int16_t sequence[6] = {};
    uint8_t next_index = 0;

    CCMGame4();
    // A press of button b.
    void judge(int32_t b);
    void clear_marks();

protected:
    void init_game() override;
    void deinit_game() override;
    void open_game() override;
    void test_time_out() override;
    int32_t detect_play() override;
    void draw_game(uint8_t layer) override;
    std::string help_text() const override;
};

extern CCMGame4 cc_mini_game4_panel;
