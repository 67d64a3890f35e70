#pragma once
// The head and body model table, global `model_head_body_res`. Only its load and release stand here.
#include "core/CallLog.h"

class ModelHeadBodyRes : public StandIn {
public:
    ModelHeadBodyRes() : StandIn("ModelHeadBodyRes") {}
};

extern ModelHeadBodyRes model_head_body_res;
