#pragma once
// The places walkers come from, global `walker_emitter_array`, numbered from 1. Only the
// look-up by id and the adding of an emitter to a city stand here.
#include "core/CallLog.h"
#include "core/IdTable.h"
#include "traffic/WalkerEmitter.h"

#include <memory>
#include <vector>

class WalkerEmitterArray : public IdTable<WalkerEmitter>, public StandIn {
public:
    WalkerEmitterArray() : StandIn("WalkerEmitterArray") {}
    // A new emitter at (x, y), listed by the city; null when no such city exists.
    WalkerEmitter* add(int32_t city_id, float x, float y);
    // Frees the emitters this array made and forgets every entry.
    void deinit();

private:
    std::vector<std::unique_ptr<WalkerEmitter>> owned;
};

extern WalkerEmitterArray walker_emitter_array;
