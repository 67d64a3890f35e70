#pragma once
// The places walkers come from, global `walker_emitter_array`, numbered from 1. Deleting an
// emitter empties its slot, so the ids of the others never change.
#include "core/IdTable.h"
#include "traffic/WalkerEmitter.h"

class WalkerEmitterArray : public IdTable<WalkerEmitter> {
public:
    static constexpr int32_t GROW_STEP = 20;

    WalkerEmitterArray() = default;
    WalkerEmitterArray(const WalkerEmitterArray&) = delete;
    WalkerEmitterArray& operator=(const WalkerEmitterArray&) = delete;
    ~WalkerEmitterArray() { free_all(); }

    // Nothing to prepare; called when the game's resources load.
    void init() {}
    // A new residential emitter of weight 100 at (x, y), listed by the city; its id, 0 when
    // no such city exists.
    int32_t add(int32_t city_id, float x, float y);
    // Takes the emitter out of its city's list and frees it; its slot stays empty.
    void del(int32_t id);
    // Frees every emitter, the last first, without touching the cities' lists.
    void free_all();
    // The saved section: a 16-bit slot count, per slot the empty flag and the emitter's
    // record, then the freed-slot queue. Reading goes into an empty array; damage leaves it
    // empty.
    int32_t write_save(class File* file) const;
    int32_t read_save(class File* file);
};

extern WalkerEmitterArray walker_emitter_array;
