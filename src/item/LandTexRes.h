#pragma once
// The land-texture table, global `land_tex_res`. Only its load and release stand here.
#include "core/CallLog.h"

class LandTexRes : public StandIn {
public:
    LandTexRes() : StandIn("LandTexRes") {}
};

extern LandTexRes land_tex_res;
