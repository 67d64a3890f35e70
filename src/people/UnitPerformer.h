#pragma once
// A performer of a performance group on a restaurant's stage.
#include "unit/Unit.h"

class UnitPerformer : public Unit {
public:
    static constexpr int32_t UNIT_TYPE = 14;
    int32_t perform_group = 0; // the group it plays in
    int32_t person = 0;        // the group type's person record it plays

    UnitPerformer* as_performer() override { return this; }
    // Its tasks 25-26; each row's handlers come with the task itself.
    static constexpr UnitTaskHandlers TASKS[2] = {};
    static constexpr UnitTaskTable TASK_TABLE{25, 2, TASKS, 25};
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    // Performers count as role units for the staff screens.
    virtual int32_t is_role_unit() { return 1; }
    void init_role(int32_t, int32_t group, int32_t person_recno) override {
        perform_group = group;
        person = person_recno;
    }
    // Its 4-byte block: the group and the person record.
    int32_t write_role(File* file) override;
    int32_t read_role(File* file) override;
};
