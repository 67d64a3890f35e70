#pragma once
// The base of the five employed roles (chef, captain, server, kitchen porter, receptionist).
#include "unit/Unit.h"

class UnitStaff : public Unit {
public:
    UnitStaff* as_staff() override { return this; }
    // 0 for the base, 1 for every staff role.
    virtual int32_t is_role_unit() { return 0; }
};
