#pragma once
// A performer of a performance group on a restaurant's stage.
#include "unit/Unit.h"

class UnitPerformer : public Unit {
public:
    UnitPerformer* as_performer() override { return this; }
    // Performers count as role units for the staff screens.
    virtual int32_t is_role_unit() { return 1; }
};
