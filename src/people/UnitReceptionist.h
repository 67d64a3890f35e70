#pragma once
// The receptionist: greets guests at the reception desk.
#include "people/UnitStaff.h"

class UnitReceptionist : public UnitStaff {
public:
    UnitReceptionist* as_receptionist() override { return this; }
    // Its tasks 19-20; each row's handlers come with the task itself.
    static constexpr UnitTaskHandlers TASKS[2] = {};
    static constexpr UnitTaskTable TASK_TABLE{19, 2, TASKS, 19};
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    int32_t is_role_unit() override { return 1; }
};
