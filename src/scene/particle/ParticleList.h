#pragma once
// The pool of one sequence's particles in a running effect: slots numbered from 1, a removed
// slot zeroed and reused by the next add. Walks skip free slots (no record, or `active` 0)
// and go from the highest slot down.
#include "core/DynArrayB.h"
#include "scene/particle/Particle.h"

#include <cstdint>

class Sector;

class ParticleList {
public:
    DynArrayB slots{sizeof(Particle), 100, 0, 0};
    int32_t busy = 0;         // some particle is in use or placed
    int32_t finished = 0;     // the sequence stopped emitting
    int32_t emitted = 0;      // particles emitted so far (one-shot sequences)
    uint32_t start_time = 0;  // game time at which the sequence started
    float emit_remainder = 0; // fractional emission carried to the next frame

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
};
