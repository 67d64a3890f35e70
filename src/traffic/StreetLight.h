#pragma once
// A street light of a city. Only its placing stands here.
#include "core/CallLog.h"

#include <cstdint>

class StreetLight {
public:
    int32_t recno = 0;
    int16_t city_id = 0;
    float position[3] = {};
    float angle = 0;
    int32_t kind = 1;

    // Places the light at the position, facing `angle`, of that kind of `street_light_res`.
    void init(const float at[3], float facing, int32_t of_kind) {
        call_log.add("StreetLight::init(%d, %.1f/%.1f/%.1f, %.3f, %d)", recno, double(at[0]), double(at[1]),
                     double(at[2]), double(facing), of_kind);
    }
};
