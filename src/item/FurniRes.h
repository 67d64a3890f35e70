#pragma once
// The furniture table, global `furni_res`. Only its load and release stand here.
#include "core/CallLog.h"

class FurniRes : public StandIn {
public:
    FurniRes() : StandIn("FurniRes") {}
};

extern FurniRes furni_res;
