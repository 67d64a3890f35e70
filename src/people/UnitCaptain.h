#pragma once
// The captain: seats guests, takes their orders and brings their bills.
#include "people/UnitStaff.h"

class UnitCaptain : public UnitStaff {
public:
    UnitCaptain* as_captain() override { return this; }
    int32_t is_role_unit() override { return 1; }
};
