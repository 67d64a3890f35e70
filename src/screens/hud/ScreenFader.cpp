#include "screens/hud/ScreenFader.h"

#include "shell/Sys.h"

#include <algorithm>

void ScreenFader::start_fade_out() {
    state = FADING_OUT;
    start_time = sys.game_time_ms;
}

void ScreenFader::start_fade_in() {
    state = FADING_IN;
    start_time = sys.game_time_ms;
}

void ScreenFader::update() {
    if (state == IDLE) return;
    const float seconds = state == FADING_OUT ? fade_out_time : fade_in_time;
    const uint32_t elapsed = sys.game_time_ms - start_time;
    const float part = seconds > 0 ? std::min(static_cast<float>(elapsed) / (seconds * 1000.0f), 1.0f) : 1.0f;
    const int32_t toward_black = static_cast<int32_t>(part * 255.0f);
    level = state == FADING_OUT ? toward_black : 255 - toward_black;
    if (part >= 1.0f) state = IDLE;
}

// The black quad is queued on the 2D view when the interface is built.
void ScreenFader::draw() {}
