#pragma once
// The city's cars, global `car_array`. Only its per-tick step stands here.
#include "core/CallLog.h"

class CarArray {
public:
    void process() { call_log.add("CarArray::process()"); }
};

extern CarArray car_array;
