#pragma once
// The city's cars, global `car_array`, numbered from 1. Only its per-tick step and the look-up
// by id stand here.
#include "core/CallLog.h"
#include "core/IdTable.h"

class Car;

class CarArray : public IdTable<Car> {
public:
    void process() { call_log.add("CarArray::process()"); }
};

extern CarArray car_array;
