#pragma once
// The receptionist: greets guests at the reception desk.
#include "people/UnitStaff.h"

class UnitReceptionist : public UnitStaff {
public:
    UnitReceptionist* as_receptionist() override { return this; }
    int32_t is_role_unit() override { return 1; }
};
