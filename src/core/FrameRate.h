#pragma once
// Paces a frame loop: how long to wait for the next frame, whether a due frame is drawn
// or skipped, frame counts and the measured frame rate (once a second). Two rates (normal
// and alternative) and a pause stopwatch. Times are the caller's milliseconds
// (Misc::get_time); the controller reads no clock itself.
#include <cstdint>

class FrameRate {
public:
    int32_t max_skip = 0;
    int32_t rate = 0;
    int32_t period = 0;
    int32_t alt_rate = 0;
    int32_t alt_period = 0;
    int32_t use_alt = 0;
    uint32_t last_time = 0;
    int32_t lag = 0;
    int32_t skip_run = 0;
    int32_t normal_frames = 0;
    int32_t drawn_frames = 0;
    int32_t skip_frame = 0;
    int32_t paused = 0;
    uint32_t pause_start = 0;
    uint32_t window_start = 0;
    int32_t window_frames = 0;
    float measured_fps = 0;

    void init(int32_t normal_rate, int32_t alternative_rate, int32_t max_skipped, uint32_t now);
    void set_rate(int32_t new_rate);
    void set_alt_rate(int32_t new_rate);
    void use_alt_rate() { use_alt = 1; }
    void use_normal_rate() { use_alt = 0; }
    void pause_begin(uint32_t now);
    void pause_end(uint32_t now);
    int32_t wait_time(uint32_t now) const;
    void begin_frame(uint32_t now);
    bool is_normal_rate() const { return use_alt == 0; }
    bool is_frame_drawn() const { return skip_frame == 0; }
    void end_frame();

    int32_t current_period() const { return use_alt ? alt_period : period; }
};

// The frame loop's timer; defined with the frame loop's other globals.
extern FrameRate frame_rate;
