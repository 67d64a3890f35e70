#pragma once
// A kitchen porter: washes dishes and sends food up the food lifts.
#include "people/UnitStaff.h"

class UnitPorter : public UnitStaff {
public:
    UnitPorter* as_porter() override { return this; }
    // Its tasks 15-18; each row's handlers come with the task itself.
    static constexpr UnitTaskHandlers TASKS[4] = {};
    static constexpr UnitTaskTable TASK_TABLE{15, 4, TASKS, 15};
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    int32_t is_role_unit() override { return 1; }

    // The job the player chose on the staff screen's radios; 0 lets the porter choose.
    int16_t job_mode = 0;
};
