#pragma once
// The car table, global `car_res`. Only its load and release stand here.
#include "core/CallLog.h"

class CarRes : public StandIn {
public:
    CarRes() : StandIn("CarRes") {}
};

extern CarRes car_res;
