#pragma once
// The fade of the whole screen to black and back, global `screen_fader`. The level (0 clear
// to 255 black) follows the game time from the start of the fade; a fade ends at its far
// end and the fader goes idle.
#include <cstdint>

class ScreenFader {
public:
    enum : uint8_t { IDLE = 0, FADING_IN = 1, FADING_OUT = 2 };

    uint8_t state = IDLE;
    int32_t level = 0;
    float fade_in_time = 3.0f; // seconds
    float fade_out_time = 1.0f;
    uint32_t start_time = 0;

    void update();
    void draw();
    void start_fade_out();
    void start_fade_in();
    void set_fade_out_time(float seconds) { fade_out_time = seconds; }
    void set_fade_in_time(float seconds) { fade_in_time = seconds; }
    bool is_fading_in() const { return state == FADING_IN; }
    bool is_fading_out() const { return state == FADING_OUT; }
};

extern ScreenFader screen_fader;
