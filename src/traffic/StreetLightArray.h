#pragma once
// The city's street lights, global `street_light_array`, numbered from 1. Only the look-up by id stands here.
#include "core/CallLog.h"
#include "core/IdTable.h"

class StreetLight;

class StreetLightArray : public IdTable<StreetLight>, public StandIn {
public:
    StreetLightArray() : StandIn("StreetLightArray") {}
};

extern StreetLightArray street_light_array;
