#pragma once
// The time of day the sky, the city's light and the day-cycle billboards follow, in minutes
// (0 to 1440). The game's clock hands it in with the program's globals, so the scene builds and
// tests without the game; unset, it is always midnight.
struct DayTime {
    float (*minute_of_day)() = nullptr;
    // Minutes from a time of day to now, wrapping at midnight.
    float (*minutes_since)(float minute) = nullptr;

    float now() const { return minute_of_day ? minute_of_day() : 0.0f; }
    float since(float minute) const { return minutes_since ? minutes_since(minute) : 0.0f; }
};

extern DayTime day_time;
