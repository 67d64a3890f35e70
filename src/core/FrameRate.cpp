/*
 * Frame timing is kept as the time of the last frame start and a period in milliseconds, and is
 * driven by `wait_time`, `begin_frame` and `end_frame` in that order. `begin_frame` moves the
 * start time that `wait_time` measures from, while `end_frame` does the counting that the next
 * `begin_frame` turns into a rate. Times are subtracted unsigned, so a clock that wraps past zero
 * still gives the right distance.
 */
#include "core/FrameRate.h"

namespace {
// The division cuts: 60 frames a second give 16 ms. A rate of zero or less gives period 0, which
// means no waiting.
int32_t period_of(int32_t rate) {
    return rate > 0 ? 1000 / rate : 0;
}
} // namespace

void FrameRate::init(int32_t normal_rate, int32_t alternative_rate, int32_t max_skipped, uint32_t now) {
    set_rate(normal_rate);
    set_alt_rate(alternative_rate);
    max_skip = max_skipped;
    use_alt = 0;
    lag = 0;
    skip_run = 0;
    normal_frames = 0;
    drawn_frames = 0;
    skip_frame = 0;
    paused = 0;
    window_frames = 0;
    measured_fps = 0;
    last_time = now;
    window_start = now;
}

void FrameRate::set_rate(int32_t new_rate) {
    rate = new_rate;
    period = period_of(new_rate);
}

void FrameRate::set_alt_rate(int32_t new_rate) {
    alt_rate = new_rate;
    alt_period = period_of(new_rate);
}

void FrameRate::pause_begin(uint32_t now) {
    if (paused) return;
    pause_start = now;
    paused = 1;
}

// Moves the last frame start by the length of the pause. With a start at 1000 and a pause from
// 1010 to 5010 it becomes 5000, so 10 ms still count as elapsed.
void FrameRate::pause_end(uint32_t now) {
    if (!paused) return;
    // The pause does not count as lateness.
    last_time += now - pause_start;
    paused = 0;
}

int32_t FrameRate::wait_time(uint32_t now) const {
    if (skip_run > 0) return 0;
    uint32_t d = now - last_time;
    uint32_t p = uint32_t(current_period());
    // With a period of 41 and 10 ms elapsed, 31 remain.
    return d > p ? 0 : int32_t(p - d);
}

void FrameRate::begin_frame(uint32_t now) {
    uint32_t d = now - last_time;
    int32_t p = current_period();
    if (skip_run > 0)
        lag = int32_t(uint32_t(lag) + d);
    else if (d > uint32_t(p))
        lag = int32_t(uint32_t(lag) + d - uint32_t(p));
    // The lag is cleared at every frame start, so the test below never picks a skip: the
    // loop draws every due frame.
    lag = 0;
    skip_frame = (skip_run < max_skip && lag > p) ? 1 : 0;
    last_time = now;

    uint32_t window = now - window_start;
    if (window >= 1000) {
        // 51 frames in a window of 1020 ms give 50 frames a second. Dividing by the real window
        // length corrects for a window that closes late.
        measured_fps = float(window_frames) / float(window) * 1000.0f;
        window_start = now;
        window_frames = 0;
    }
}

void FrameRate::end_frame() {
    if (!use_alt) ++normal_frames;
    if (!skip_frame) ++drawn_frames;
    int32_t p = current_period();
    if (skip_frame) {
        ++skip_run;
        lag -= p;
        if (uint32_t(lag) > uint32_t(p)) lag = p;
    } else {
        skip_run = 0;
    }
    ++window_frames;
}
