#pragma once
// A car of the city's traffic. Only what its sound and the views ask of it stands here.
#include "scene/WorldObject.h"

#include <cstdint>

// One of a car's light flares: the owner of the flare's actor.
class CarFlare : public WorldObject {
public:
    int32_t actor_id = 0;
};

class Car : public WorldObject {
public:
    static constexpr int32_t FLARES = 9;

    float speed = 0;           // current speed
    uint32_t visible_time = 0; // real ms when its actor was last found visible in a frame
    int32_t actor_slot = 0;    // its body in the shared actor array, 0 = none
    CarFlare flares[FLARES];

    virtual ~Car() = default;
};
