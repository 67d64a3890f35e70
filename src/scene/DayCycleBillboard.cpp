/*
 * Drives a billboard's colour and position from the minute of day. create turns two pairs of end
 * states into windows of start values and per-minute rates; update then picks the matching window,
 * evaluates it at the clock's minute and hands the result to the base billboard. create has to run
 * first, since a window without a duration matches nothing.
 */
#include "scene/DayCycleBillboard.h"

#include "scene/DayTime.h"

#include <cmath>

void DayCycleBillboard::Window::set(const float from[VALUES], const float to[VALUES], float start, float length) {
    start_minute = start;
    duration = length;
    for (int32_t j = 0; j < VALUES; ++j) {
        start_values[j] = from[j];
        // A window without length never matches: it has no rate rather than a division by 0.
        rates[j] = length > 0 ? (to[j] - from[j]) / length : 0.0f;
    }
}

bool DayCycleBillboard::Window::matches(float minute, float* elapsed) const {
    if (duration <= 0) return false;
    // The end wraps at midnight: a window of 120 minutes from 1380 ends at 60 and takes the second
    // branch. Minute 30 then lies inside, with 30 - 1380 + 1440 = 90 minutes elapsed.
    const float end = std::fmod(start_minute + duration, DAY_MINUTES);
    const bool inside = end >= start_minute ? start_minute < minute && minute < end
                                            : (start_minute < minute && minute <= DAY_MINUTES) ||
                                                  (minute >= 0 && minute < end);
    if (!inside) return false;
    *elapsed = minute - start_minute;
    if (*elapsed < 0) *elapsed += DAY_MINUTES;
    return true;
}

void DayCycleBillboard::create(const float a[VALUES], const float b[VALUES], float s0, float d0,
                               const float c[VALUES], const float d[VALUES], float s1, float d1, float new_width,
                               float new_height, const char* texture_name) {
    windows[0].set(a, b, s0, d0);
    windows[1].set(c, d, s1, d1);
    init({a[4], a[5], a[6]}, new_width, new_height, texture_name, FACING, 255, 255, 255, 255, 0, 0, 0.9f, 0.9f,
         0.9f, 3, 0x20021, 2, 0);
}

int32_t DayCycleBillboard::find_window(float minute) const {
    float elapsed = 0;
    for (int32_t w = 0; w < 2; ++w)
        if (windows[w].matches(minute, &elapsed)) return w;
    return -1;
}

// out stays unwritten when no window matches, so a caller has to check for -1 before using it, as
// update does. The second matches call fetches the elapsed minutes, which find_window does not
// hand back.
int32_t DayCycleBillboard::values_at(float minute, float out[VALUES]) const {
    const int32_t w = find_window(minute);
    if (w < 0) return -1;
    float elapsed = 0;
    windows[w].matches(minute, &elapsed);
    for (int32_t j = 0; j < VALUES; ++j)
        out[j] = windows[w].start_values[j] + elapsed * windows[w].rates[j];
    return w;
}

int32_t DayCycleBillboard::update(View3D* view) {
    float v[VALUES];
    active_window = values_at(day_time.now(), v);
    if (active_window < 0) return -1;
    set_colour(uint8_t(int32_t(v[0])), uint8_t(int32_t(v[1])), uint8_t(int32_t(v[2])), uint8_t(int32_t(v[3])));
    set_position({v[4], v[5], v[6]});
    Billboard::update(view);
    return active_window;
}
