#pragma once
// Every occupier of the cities' buildings, global `occupier_array`. Only the founding of a firm
// by the scenario scripts stands here.
#include "core/CallLog.h"

#include <cstdint>

class OccupierArray {
public:
    // A firm in the building founded at the position; its occupier number, 0 when none was
    // made.
    int32_t add_firm(int32_t city, const float position[3], float radians, int32_t building_kind,
                     int32_t building_setting, int32_t firm_setting, int32_t group, int32_t cuisine_class,
                     int32_t price_level, int32_t firm_kind, const char* name, int32_t franchise,
                     int32_t layout, int32_t view_rating) {
        call_log.add(
            "OccupierArray::add_firm(%d, %.1f/%.1f/%.1f, %.3f, %d, %d, %d, %d, %d, %d, %d, %s, %d, %d, %d)",
            city, double(position[0]), double(position[1]), double(position[2]), double(radians),
            building_kind, building_setting, firm_setting, group, cuisine_class, price_level, firm_kind, name,
            franchise, layout, view_rating);
        return 0;
    }
    // The founded firm takes the restaurant name of that record and the road of that name.
    void name_firm(int32_t occupier, int32_t restaurant_name_id, const char* road) {
        call_log.add("OccupierArray::name_firm(%d, %d, %s)", occupier, restaurant_name_id, road);
    }
};

extern OccupierArray occupier_array;
