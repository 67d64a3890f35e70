#pragma once
// The third contest mini-game, global `cc_mini_game3_panel` ("organization"): six tiles carry the
// numbers 1 to 6 (or six letters) in a shuffled layout and are pressed in ascending order.
#include "contest/CCMGame.h"

class CCMGame3 : public CCMGame {
public:
    Button tiles[6];       // each keeps its number in `user_word_1` and its done mark in `pressed`
    uint8_t tile_mode = 1; // 1 digits, 2 letters
    uint8_t next_number = 1;

    CCMGame3();
    // A press of tile t.
    void judge(int32_t t);
    // Every tile's done mark cleared.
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

extern CCMGame3 cc_mini_game3_panel;
