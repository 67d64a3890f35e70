#pragma once
// The second contest mini-game, global `cc_mini_game2_panel` ("precision"): a marker slides along a
// track and bounces at its ends; the hit button makes it brake, and where it rests is judged.
#include "contest/CCMGame.h"

class CCMGame2 : public CCMGame {
public:
    static constexpr float TRACK_LEFT = 32, TRACK_RIGHT = 247, TRACK_CENTRE = 140;

    Button hit_button;
    uint32_t last_step_time = 0;
    float position = TRACK_LEFT;
    uint8_t direction = 0; // 0 moving right, 1 left
    float accel = 0, velocity = 0;
    uint8_t timer_running = 0;

    CCMGame2();
    // One motion step of dt seconds; true when the marker came to rest (and was judged).
    bool move(float dt);
    // The marker at rest at `at`.
    void judge(float at);

protected:
    void init_game() override;
    void deinit_game() override;
    void open_game() override;
    void after_help_start() override;
    void step() override;
    void test_time_out() override;
    int32_t detect_play() override;
    void draw_game(uint8_t layer) override;
    void help_closed() override;
    std::string help_text() const override;
};

extern CCMGame2 cc_mini_game2_panel;
