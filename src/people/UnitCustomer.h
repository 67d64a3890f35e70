#pragma once
// A guest of a restaurant, made from a city visitor.
#include "unit/Unit.h"

class UnitCustomer : public Unit {
public:
    UnitCustomer* as_customer() override { return this; }
    int32_t get_task_count() override { return 8; }
};
