#pragma once
// A car of the city's traffic. Only what its sound asks of it stands here.
#include <cstdint>

class Car {
public:
    float speed = 0;           // current speed
    uint32_t visible_time = 0; // real ms when its actor was last found visible in a frame
    int32_t actor_slot = 0;    // in the shared actor array, 0 = none
};
