#pragma once
// The fade of the whole screen to black and back, global `screen_fader`. The opacity (0 clear
// to 255 black) follows the game time from the start of the fade, so a fade stands still while
// the game is paused; a fade ends at its far end and the fader goes idle.
#include <cstdint>

class ScreenFader {
public:
    enum : uint8_t { IDLE = 0, FADING_IN = 1, FADING_OUT = 2 };

    uint8_t state = IDLE;
    int32_t alpha = 0; // read by the movie frame
    uint32_t start_time = 0;
    uint32_t fade_in_seconds = 3;
    uint32_t fade_out_seconds = 1;

    void start_fade_in();
    void start_fade_out();
    void set_fade_in_time(uint32_t seconds) { fade_in_seconds = seconds; }
    void set_fade_out_time(uint32_t seconds) { fade_out_seconds = seconds; }
    // Recomputes the opacity from the game time and ends a finished fade.
    void update();
    // Queues the black full-screen quad while a fade runs.
    void disp();
    bool is_active() const { return state != IDLE; }
    bool is_fading_in() const { return state == FADING_IN; }
    bool is_fading_out() const { return state == FADING_OUT; }
};

extern ScreenFader screen_fader;
