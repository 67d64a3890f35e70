#pragma once
// The performance groups of the game, global `perform_group_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class PerformGroupArray : public StandIn {
public:
    PerformGroupArray() : StandIn("PerformGroupArray") {}
};

extern PerformGroupArray perform_group_array;
