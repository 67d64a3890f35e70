#pragma once
// A performance group a restaurant has hired. Only what the restaurant's tick asks of it
// stands here: its step, its lights, and its music with the spot it plays from.
#include "core/CallLog.h"

#include <cstdint>

class PerformGroup {
public:
    int32_t recno = 0;
    int32_t group_type = 0;
    int16_t firm_recno = 0;
    // Whether its type has music, it is in its show time and its stage exists.
    uint8_t music_wanted = 0;
    uint8_t has_music_position = 0;
    float music_position[3] = {};
    uint8_t music_playing = 0;
    int32_t stage = 0;     // the stage item it plays on, 0 none
    uint8_t show_time = 0; // inside its show window

    void set_stage(int32_t stage_item) { stage = stage_item; }
    void clear_stage() { stage = 0; }
    bool is_show_time() const { return show_time != 0; }

    void process() { call_log.add("PerformGroup::process(%d)", recno); }
    void lights_off() { call_log.add("PerformGroup::lights_off(%d)", recno); }
    // What the group is paid a day.
    float get_daily_pay() const {
        call_log.add("PerformGroup::get_daily_pay(%d)", recno);
        return 0;
    }
    bool wants_music() const { return music_wanted != 0; }
    bool is_music_playing() const { return music_playing != 0; }
    void start_music() { music_playing = 1; }
    void stop_music() { music_playing = 0; }
    bool get_music_position(float out[3]) const {
        for (int i = 0; i < 3; ++i)
            out[i] = music_position[i];
        return has_music_position != 0;
    }

    // Its fee per day and what it has earned and not been paid yet.
    float fee = 0;
    float unpaid_pay = 0;
    // Takes its performers off the restaurant's floors.
    void remove_units() { call_log.add("PerformGroup::remove_units(%d)", recno); }
    // Fits its show window into the day's opening limits; -1 keeps an end as it is.
    void set_show_window(int32_t start, int32_t end) {
        call_log.add("PerformGroup::set_show_window(%d, %d, %d)", recno, start, end);
    }
};
