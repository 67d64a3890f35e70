#pragma once
// The inventory entries, global `inventory_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class InventoryArray : public StandIn {
public:
    InventoryArray() : StandIn("InventoryArray") {}
};

extern InventoryArray inventory_array;
