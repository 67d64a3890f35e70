#pragma once
// A server: carries dishes from the kitchen to the tables and clears them.
#include "people/UnitStaff.h"

class UnitServer : public UnitStaff {
public:
    UnitServer* as_server() override { return this; }
    int32_t get_task_count() override { return 2; }
    int32_t is_role_unit() override { return 1; }
};
