#include "screens/hud/ScreenFader.h"

#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "ui/View2D.h"

#include <algorithm>

void ScreenFader::start_fade_in() {
    state = FADING_IN;
    start_time = sys.game_time_ms;
}

void ScreenFader::start_fade_out() {
    state = FADING_OUT;
    start_time = sys.game_time_ms;
}

namespace {
// The share of a fade of that length done after `elapsed` milliseconds, times 255; a fade of
// no length is done at once.
double fade_part(double elapsed, uint32_t seconds) {
    if (seconds == 0) return 255.0;
    return elapsed / (double(seconds) * 1000.0) * 255.0;
}
} // namespace

void ScreenFader::update() {
    // A signed difference: a clock set back gives a negative time, clamped below.
    const double elapsed = double(int32_t(sys.game_time_ms - start_time));
    if (state == FADING_OUT)
        alpha = int32_t(std::clamp(fade_part(elapsed, fade_out_seconds), -1.0, 256.0));
    else if (state == FADING_IN)
        alpha = int32_t(std::clamp(255.0 - fade_part(elapsed, fade_in_seconds), -1.0, 256.0));
    else
        alpha = 0;
    alpha = std::clamp(alpha, 0, 255);
    if ((state == FADING_OUT && alpha == 255) || (state == FADING_IN && alpha == 0)) state = IDLE;
}

void ScreenFader::disp() {
    if (state == IDLE) return;
    view_2d.draw_quad(0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1, uint32_t(alpha) << 24,
                      nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
}
