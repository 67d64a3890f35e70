#pragma once
// A place in a city where walkers come from. Only what the city file and the visitors'
// creation read stands here.
#include <cstdint>

struct WalkerEmitter {
    static constexpr uint8_t KIND_VISITOR = 4;

    int32_t recno = 0;
    int16_t city_id = 0;
    float x = 0, y = 0;   // world position of the spawn point
    int32_t weight = 100; // share of the city's walkers
    uint8_t kind = 0;
    int32_t visitor_count = 0; // visitors it asks for
};
