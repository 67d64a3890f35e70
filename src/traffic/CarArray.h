#pragma once
// The city's cars, global `car_array`. Only its per-tick step stands here.
#include "core/CallLog.h"

class CarArray : public StandIn {
public:
    CarArray() : StandIn("CarArray") {}
    void process() { call_log.add("CarArray::process()"); }
    // At the start of a game: the traffic settings of the tuning; at its end: every car goes.
    void load_tuning() { call_log.add("CarArray::load_tuning()"); }
    void clear() { call_log.add("CarArray::clear()"); }
};

extern CarArray car_array;
