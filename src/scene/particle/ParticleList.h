#pragma once
// The pool of one sequence's particles in a running effect: slots numbered from 1, a removed
// slot zeroed and reused by the next add. Walks skip free slots (no record, or `active` 0)
// and go from the highest slot down.
//
// An effect may spawn tens of thousands of particles in one frame and lose as many in the
// next, so every operation on one particle takes constant time: the slots grow geometrically,
// freed slots wait in the array's free list, and `busy` is kept from counts of the particles
// in use and of the models placed in a sector rather than by walking the slots.
#include "core/DynArrayB.h"
#include "scene/particle/Particle.h"

#include <cstdint>

class Sector;

class ParticleList {
public:
    DynArrayB slots{sizeof(Particle), 100, 0, 0};
    int32_t busy = 0;          // some particle is in use or placed
    int32_t finished = 0;      // the sequence stopped emitting
    int32_t emitted = 0;       // particles emitted so far (one-shot sequences)
    uint32_t start_time = 0;   // game time at which the sequence started
    float emit_remainder = 0;  // fractional emission carried to the next frame
    int32_t in_use_count = 0;  // occupied slots whose particle is in use
    int32_t placed_models = 0; // particles whose model this list put into a sector

    ParticleList() = default;
    ParticleList(const ParticleList&) = delete;
    ParticleList& operator=(const ParticleList&) = delete;
    ~ParticleList() { clear(); }

    // The particle of a slot, null when the slot is free.
    Particle* get(int32_t slot) const {
        auto* p = static_cast<Particle*>(slots.get(slot));
        return p && p->active ? p : nullptr;
    }

    // A particle in a new or freed slot, in use; its slot number.
    int32_t add();
    // Room for n more particles than there are, so that a frame's spawns grow the pool at
    // most once.
    void reserve(int32_t n);
    void remove(int32_t slot);
    void remove_all();
    void clear();
    void reset();
    // 1 when the slot was occupied.
    int32_t attach(int32_t slot, int32_t value, Sector* sector);
    int32_t attach_all(int32_t value, Sector* sector);
    void detach(Particle& particle);
    void detach_all();
    int32_t slot_count() const { return slots.count; }
    // Slots minus the removed ones waiting for reuse.
    int32_t live_count() const { return slots.count - (slots.free_top - slots.free_head); }
    int32_t is_free(int32_t slot) const { return get(slot) ? 0 : 1; }
    void prepare() {}

private:
    // The counts without the particle, as it goes out of use or out of its slot.
    void forget(const Particle& p);
    void drop(int32_t slot, Particle& p);
    // In use again, its model into the sector; the counts follow.
    void take(Particle& p, int32_t value, Sector* sector);
    bool any_placed() const;
};
