#pragma once
// The cooking-contest name table, global `cook_cont_name_res`. Only its load and release stand here.
#include "core/CallLog.h"

class CCNamRes : public StandIn {
public:
    CCNamRes() : StandIn("CCNamRes") {}
};

extern CCNamRes cook_cont_name_res;
