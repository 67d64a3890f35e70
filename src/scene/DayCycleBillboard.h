#pragma once
// A billboard whose colour and place follow the time of day: over up to two daily windows each
// of red, green, blue, alpha, x, y and z moves in a straight line from a start state to an end
// state. Outside both windows it keeps what its last update gave it.
#include "scene/Billboard.h"

#include <cstdint>

class DayCycleBillboard : public Billboard {
public:
    static constexpr int32_t VALUES = 7; // red, green, blue, alpha (0..255), x, y, z
    static constexpr float DAY_MINUTES = 1440.0f;

    struct Window {
        float start_values[VALUES] = {};
        float rates[VALUES] = {}; // per minute
        float start_minute = 0;
        float duration = 0; // minutes; 0 or less never matches
        // The state at the window's start and end.
        void set(const float from[VALUES], const float to[VALUES], float start, float length);
        // Whether the minute of day lies strictly inside, and how long after the start.
        bool matches(float minute, float* elapsed) const;
    };

    int32_t active_window = -1;
    Window windows[2];

    DayCycleBillboard() = default;
    ~DayCycleBillboard() override = default;

    void create(const float a[VALUES], const float b[VALUES], float s0, float d0, const float c[VALUES],
                const float d[VALUES], float s1, float d1, float new_width, float new_height,
                const char* texture_name);
    // The window of that minute (window 0 first), -1 when none.
    int32_t find_window(float minute) const;
    // The values of the active window at the game clock's minute go to the billboard, turned to
    // the view's camera; the window's index, or -1 (nothing changes).
    int32_t update(View3D* view);
    // The values at that minute, for the test and for update.
    int32_t values_at(float minute, float out[VALUES]) const;
};
