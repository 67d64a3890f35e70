#pragma once
// The captain: seats guests, takes their orders and brings their bills.
#include "people/UnitStaff.h"

class UnitCaptain : public UnitStaff {
public:
    UnitCaptain* as_captain() override { return this; }
    // Its tasks 11-12; each row's handlers come with the task itself.
    static constexpr UnitTaskHandlers TASKS[2] = {};
    static constexpr UnitTaskTable TASK_TABLE{11, 2, TASKS, 11};
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    // The captain works on while seated at a table too.
    bool task_may_process() const override { return is_order_idle() || is_seated_idle(); }
    int32_t is_role_unit() override { return 1; }
};
