#pragma once
// The walker emitters of the city, global `walker_emitter_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class WalkerEmitterArray : public StandIn {
public:
    WalkerEmitterArray() : StandIn("WalkerEmitterArray") {}
};

extern WalkerEmitterArray walker_emitter_array;
