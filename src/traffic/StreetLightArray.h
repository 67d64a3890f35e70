#pragma once
// The street lights of the city, global `street_light_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class StreetLightArray : public StandIn {
public:
    StreetLightArray() : StandIn("StreetLightArray") {}
};

extern StreetLightArray street_light_array;
