// The precision game: the marker's motion with its bounces, the braking that the hit button
// starts, the judgement where it rests, and the time limit that applies only until the press.
#include "contest/CCMGame2.h"

#include "core/Misc.h"
#include "tables/T_CKCONT.h"
#include "tables/TuningValue.h"
#include "ui/BmpRes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr CCMGame::Look CCMG2_LOOK = {
    2, "CCMGAME2", &cook_cont_minigame2_res, "CCMGame2", 370, "PRECISIO", "PRECISIO", 34, 230, 245, 230};
} // namespace

CCMGame2::CCMGame2() : CCMGame(CCMG2_LOOK) {}

void CCMGame2::init_game() {
    init_hit_button(hit_button, 252, 10);
}

void CCMGame2::deinit_game() {
    hit_button.deinit();
}

void CCMGame2::open_game() {
    timer_running = 1;
    char key[32];
    std::snprintf(key, sizeof key, "MSPEED%d", key_suffix());
    velocity = float(double(tuning_real(look.points_section, key)) * campaign_speed_factor());
    position = TRACK_LEFT;
    accel = 0;
    direction = 0;
    hit_button.pressed = 0;
}

void CCMGame2::after_help_start() {
    last_step_time = Misc::get_time();
    start_time = last_step_time;
}

void CCMGame2::help_closed() {
    last_step_time = Misc::get_time();
}

void CCMGame2::judge(float at) {
    const int32_t e = std::abs(int32_t(at - TRACK_CENTRE));
    const int32_t a = tuning_whole(look.points_section, "CONSTA");
    const int32_t b = tuning_whole(look.points_section, "CONSTB");
    if (a > e)
        finish(int32_t(double(b) - double(e) * double(b) / double(a)));
    else
        lose(LOST);
}

bool CCMGame2::move(float dt) {
    const float s = velocity * dt + accel * dt * dt / 2.0f;
    position += direction == 0 ? s : -s;
    if (position > TRACK_RIGHT) {
        direction = 1;
        position = TRACK_RIGHT - (position - TRACK_RIGHT);
    } else if (position < TRACK_LEFT) {
        direction = 0;
        position = TRACK_LEFT + (TRACK_LEFT - position);
    }
    // A step longer than the track (a long frame) reflects once and stays on the track.
    position = std::clamp(position, TRACK_LEFT, TRACK_RIGHT);
    const float v = velocity + accel * dt;
    velocity = v;
    if (v > 0) return false;
    judge(position);
    return true;
}

void CCMGame2::step() {
    if (state != PLAYING) return;
    const uint32_t now = Misc::get_time();
    move(float(now - last_step_time) / 1000.0f);
    last_step_time = now;
}

void CCMGame2::test_time_out() {
    if (timer_running && played_ms() > time_limit) lose(TIMED_OUT);
}

int32_t CCMGame2::detect_play() {
    if (hit_button.detect() > 0) {
        char key[32];
        std::snprintf(key, sizeof key, "ACCEL%d", key_suffix());
        accel = tuning_real(look.points_section, key);
        // Only a braking marker comes to rest: with no braking the time limit stays on, so the
        // attempt still ends (timed out) instead of running until the player leaves.
        timer_running = accel < 0 ? 0 : 1;
        return 1;
    }
    return detect_help_exit();
}

void CCMGame2::draw_game(uint8_t layer) {
    if (layer & 1) {
        piece("ArrLeft", 98, 253);
        piece("ArrRig", 170, 253);
    }
    disp_timer(layer);
    if (layer & 1) piece("Barre", int32_t(position - 3), 107);
    hit_button.disp(layer);
}

std::string CCMGame2::help_text() const {
    std::string text;
    add_help(text, t_ckcont.minigame_15());
    add_help(text, "\n");
    add_help(text, t_ckcont.minigame_16());
    add_help(text, t_ckcont.minigame_17());
    add_help(text, "\n");
    add_help(text, t_ckcont.minigame_18());
    return text;
}
