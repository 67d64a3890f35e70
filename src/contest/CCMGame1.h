#pragma once
// The first contest mini-game, global `cc_mini_game1_panel` ("concentration"): a point runs along a
// turning figure-eight over a target, and the player stops it as near the centre as possible.
#include "contest/CCMGame.h"

class CCMGame1 : public CCMGame {
public:
    static constexpr double CENTRE_X = 140, CENTRE_Y = 157;

    Button hit_button;
    double point_x = 0, point_y = 0;
    double angle_a = 0, angle_b = 0;
    double speed_outer = 0, speed_middle = 0, speed_inner = 0;

    CCMGame1();
    // The point's distance from the centre.
    double distance() const;
    // A press of the hit button with the point at distance d.
    void judge(double d);

protected:
    void init_game() override;
    void deinit_game() override;
    void open_game() override;
    void step() override;
    int32_t detect_play() override;
    void draw_game(uint8_t layer) override;
    std::string help_text() const override;
};

extern CCMGame1 cc_mini_game1_panel;
