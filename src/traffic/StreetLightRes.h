#pragma once
// The street-light table, global `street_light_res`. Only its load and release stand here.
#include "core/CallLog.h"

class StreetLightRes : public StandIn {
public:
    StreetLightRes() : StandIn("StreetLightRes") {}
};

extern StreetLightRes street_light_res;
