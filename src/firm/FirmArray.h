#pragma once
// The list of every restaurant firm, global `firm_array`. Only its calendar steps stand here.
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

struct RestaurantHours;

class FirmArray {
public:
    // One day of play covering that many calendar days.
    void new_day(int32_t days) { call_log.add("FirmArray::new_day(%d)", days); }
    void new_month() { call_log.add("FirmArray::new_month()"); }
    void new_year() { call_log.add("FirmArray::new_year()"); }
    // The opening hours and states of the player's restaurants of every city, cities and
    // their restaurants from the last to the first.
    void get_player_restaurant_hours(std::vector<RestaurantHours>&) const {
        call_log.add("FirmArray::get_player_restaurant_hours()");
    }
};

extern FirmArray firm_array;
