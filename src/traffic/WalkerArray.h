#pragma once
// The walker groups of the city, global `walker_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class WalkerArray : public StandIn {
public:
    WalkerArray() : StandIn("WalkerArray") {}
};

extern WalkerArray walker_array;
