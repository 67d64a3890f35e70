#pragma once
// The firm-upgrade items installed, global `upgrade_item_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class UpgradeItemArray : public StandIn {
public:
    UpgradeItemArray() : StandIn("UpgradeItemArray") {}
};

extern UpgradeItemArray upgrade_item_array;
