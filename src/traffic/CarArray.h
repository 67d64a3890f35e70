#pragma once
// The city's cars, global `car_array`, numbered from 1. Only its per-tick step and the look-up
// by id stand here.
#include "core/CallLog.h"
#include "core/IdTable.h"

class Car;

class CarArray : public IdTable<Car>, public StandIn {
public:
    CarArray() : StandIn("CarArray") {}
    void process() { call_log.add("CarArray::process()"); }
    // Reads the traffic tuning at a game start; empties the array at its end.
    void load_tuning() { call_log.add("CarArray::load_tuning()"); }
    void clear() { call_log.add("CarArray::clear()"); }
};

extern CarArray car_array;
