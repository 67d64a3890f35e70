#pragma once
// One particle of a running effect: its life, look and motion. The particle events set
// its size, colour, velocity and event clock and the rates at which they change.
#include "platform/math/MathTypes.h"

#include <cstdint>

class Actor;

struct Particle {
    int32_t in_use;
    int32_t active;
    float lifetime;
    float age;
    float age_bonus;
    float event_time;
    float reserved;
    Actor* model;
    float size;
    float size_rate;
    uint8_t colour[4]; // red, green, blue, alpha
    float colour_rate[4];
    float spin;
    float spin_speed;
    float self_angle;
    float self_speed;
    D3DVECTOR offset;
    D3DVECTOR position;
    D3DVECTOR velocity;
    D3DVECTOR acceleration;
    int16_t next_event;
    float frame_time;
    int16_t frame;
};
