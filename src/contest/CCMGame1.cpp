// The concentration game: the point's figure-eight, its speed by distance band, and the press of
// the hit button judged by the distance from the centre.
#include "contest/CCMGame1.h"

#include "core/Misc.h"
#include "shell/Sys.h"
#include "tables/T_CKCONT.h"
#include "tables/TuningValue.h"
#include "ui/BmpRes.h"

#include <cmath>
#include <cstdio>

namespace {
// The points section named here is where open_game and judge look up this game's tuning values.
constexpr CCMGame::Look CCMG1_LOOK = {
    1, "CCMGAME1", &cook_cont_minigame1_res, "CCMGame1", 370, "CONCENT", "CONCENT", 24, 200, 230, 200};
} // namespace

CCMGame1::CCMGame1() : CCMGame(CCMG1_LOOK) {}

void CCMGame1::init_game() {
    init_hit_button(hit_button, 269, 14);
}

void CCMGame1::deinit_game() {
    hit_button.deinit();
}

void CCMGame1::open_game() {
    angle_a = angle_b = 0;
    point_x = point_y = 0;
    hit_button.pressed = 0;
    char key[32];
    const int32_t n = key_suffix();
    // A single random factor from 0.70 to 1.30 scales all three speeds, so a round is faster or
    // slower as a whole while the ratio between the bands stays as tuned.
    double* speeds[3] = {&speed_outer, &speed_middle, &speed_inner};
    const char* names[3] = {"MSPEEDO", "MSPEEDM", "MSPEEDI"};
    const double r = double(misc.random_range(0, 60) + 70) / 100.0;
    const double factor = campaign_speed_factor();
    for (int32_t i = 0; i < 3; ++i) {
        std::snprintf(key, sizeof key, "%s%d", names[i], n);
        *speeds[i] = double(tuning_real(look.points_section, key)) * r * factor;
    }
}

double CCMGame1::distance() const {
    return std::sqrt(point_x * point_x + point_y * point_y);
}

// The angles move on while a panel shows; the point follows only in play.
void CCMGame1::step() {
    if (state == PLAYING) {
        // The untilted curve crosses itself at the centre and reaches 94 at its tips. With angle_a
        // at a quarter of pi, u is about 66.5 and v is 47, which puts the point about 81 from the
        // centre. The next two lines turn the curve by angle_b, which leaves that distance
        // unchanged.
        const double u = 94.0 * std::sin(angle_a), v = 47.0 * std::sin(2.0 * angle_a);
        point_x = u * std::cos(angle_b) - v * std::sin(angle_b);
        point_y = v * std::cos(angle_b) + u * std::sin(angle_b);
    }
    const double d = distance();
    // Elapsed time is counted in thirtieths of a second, so a frame of 100 ms gives 3.0 and the
    // tuned speeds are angles per thirtieth.
    const double k = double(sys.elapsed_ms) / 1000.0 * 30.0;
    angle_a += k * (d > 60.0 ? speed_outer : d > 30.5 ? speed_middle : speed_inner);
    angle_b -= 0.015;
}

void CCMGame1::judge(double d) {
    const double a = tuning_whole(look.points_section, "CONSTA");
    const double b = tuning_whole(look.points_section, "CONSTB");
    // The score falls in a straight line from b at the centre to 0 at distance a. With a = 40, b =
    // 100 and d = 10 it is 75. A distance equal to a already loses, and as d is never negative,
    // passing the test also means a is above zero for the division.
    if (a > d)
        finish(int32_t(b - d * b / a));
    else
        lose(LOST);
}

int32_t CCMGame1::detect_play() {
    if (hit_button.detect() > 0) {
        judge(distance());
        return 1;
    }
    return detect_help_exit();
}

void CCMGame1::draw_game(uint8_t layer) {
    if (layer & 1) {
        piece("ArrLeft", 98, 274);
        piece("ArrRig", 170, 274);
        piece("point", int32_t(CENTRE_X + point_x - 8), int32_t(CENTRE_Y + point_y - 8));
    }
    disp_timer(layer);
    hit_button.disp(layer);
}

std::string CCMGame1::help_text() const {
    std::string text;
    add_help(text, t_ckcont.minigame_10());
    add_help(text, "\n");
    add_help(text, t_ckcont.minigame_11());
    add_help(text, t_ckcont.minigame_12());
    add_help(text, t_ckcont.minigame_13());
    add_help(text, "\n");
    add_help(text, t_ckcont.minigame_14());
    return text;
}
