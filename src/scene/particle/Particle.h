#pragma once
// One particle of a running effect: its life, look and motion. The particle events set
// its size, colour, velocity and event clock and the rates at which they change. A particle
// is drawn by its emitter as a quad, or carries a model of its own which the step moves,
// scales and tints.
#include "platform/math/MathTypes.h"

#include <cstdint>

class Actor;
class Sector;

struct Particle {
    int32_t in_use; // alive and placed
    int32_t active; // the pool's slot flag
    float lifetime;
    float age;
    float age_bonus; // added once to the next step: a head start
    float event_time;
    float reserved;
    Actor* model; // owned; null for a quad particle
    float size;
    float size_rate;
    uint8_t colour[4]; // red, green, blue, alpha
    float colour_rate[4];
    float spin;
    float spin_speed;
    float self_angle;
    float self_speed;
    D3DVECTOR offset; // from the emitter
    D3DVECTOR position;
    D3DVECTOR velocity;
    D3DVECTOR acceleration;
    int16_t next_event; // 1-based: the first event of the sequence not yet applied
    float frame_time;
    int16_t frame;

    // Zero except the slot flag, then a white, one-second particle of size 1 in use.
    void reset();
    // Frees the model (out of its sector and off its parent node first); no longer in use.
    void release();
    // In use again; 1 when its model went into the sector.
    int32_t attach(int32_t unused, Sector* sector);
    void detach();
    // Ages and moves the particle by dt seconds. origin is the emitter's position, movement how
    // far the emitter moved since the last step, mode the emitter's attach mode (0 free, 3
    // carried wholly, others dragged partly along), rotation the turn of a model's offset.
    // 0 when the particle is not in use or its life is over.
    uint8_t step(float dt, const D3DVECTOR& origin, const D3DVECTOR& movement, uint8_t mode, uint8_t unused,
                 D3DMATRIX rotation);
};
