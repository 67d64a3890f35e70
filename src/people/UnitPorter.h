#pragma once
// A kitchen porter: washes dishes and sends food up the food lifts.
#include "people/UnitStaff.h"

class UnitPorter : public UnitStaff {
public:
    UnitPorter* as_porter() override { return this; }
    int32_t is_role_unit() override { return 1; }
};
