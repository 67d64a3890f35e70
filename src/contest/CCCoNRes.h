#pragma once
// The contest competitor name table, global `cook_cont_comp_name_res`. Only its load and release stand here.
#include "core/CallLog.h"

class CCCoNRes : public StandIn {
public:
    CCCoNRes() : StandIn("CCCoNRes") {}
};

extern CCCoNRes cook_cont_comp_name_res;
