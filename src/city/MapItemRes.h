#pragma once
// The map-item table, global `map_item_res`. Only its load and release stand here.
#include "core/CallLog.h"

class MapItemRes : public StandIn {
public:
    MapItemRes() : StandIn("MapItemRes") {}
};

extern MapItemRes map_item_res;
