#pragma once
// A guest of a restaurant, made from a city visitor.
#include "unit/Unit.h"

class UnitCustomer : public Unit {
public:
    UnitCustomer* as_customer() override { return this; }
    // Its tasks 1-8; each row's handlers come with the task itself.
    static constexpr UnitTaskHandlers TASKS[8] = {};
    static constexpr UnitTaskTable TASK_TABLE{1, 8, TASKS, 0};
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    // The visitor record it came in as, 0 none.
    int32_t get_visitor_link() const { return visitor_link; }
    int32_t get_task_count() override { return 8; }
    // The guest lifts its drink from the place setting into the right hand, and puts it back
    // as a fresh one (the used glass counted as a dirty dish).
    void pick_up_drink();
    void put_down_drink();
};
