#pragma once
// A performer of a performance group on a restaurant's stage: it walks to its member's spot on
// the group's stage (by the stairs when the stage stands on another storey) and plays the
// member's custom animation group there over and over.
#include "unit/Unit.h"

class ItemStage;
class PerformGroup;
struct PerformGroupUnit;

class UnitPerformer : public Unit {
public:
    static constexpr int32_t UNIT_TYPE = 14;
    static constexpr int32_t TASK_PERFORM = 25, TASK_GO_FLOOR = 26;
    enum : int32_t { STEP_START = 104, STEP_GO_STAGE = 105, STEP_PERFORM = 106, STEP_STROLL = 107, STEP_RELEASE = 108 };
    // `task_state` of the perform task at step 105: on the way to another storey, or walking.
    static constexpr int16_t VIA_STAIRS = 1, WALKING = 2;
    int32_t perform_group = 0; // the group it plays in
    int32_t person = 0;        // the group type's person record it plays

    UnitPerformer* as_performer() override { return this; }
    // Its tasks 25-26 (UnitPerformer.cpp); 25 when it has none.
    const UnitTaskTable* task_table() const override;
    // Performers count as role units for the staff screens.
    virtual int32_t is_role_unit() { return 1; }
    // Its group and person record; a performer casts no ground shadow.
    void init_role(int32_t, int32_t group, int32_t person_recno) override {
        perform_group = group;
        person = person_recno;
        flags &= uint8_t(~FLAG_SHADOW);
    }
    // Its 4-byte block: the group and the person record.
    int32_t write_role(File* file) override;
    int32_t read_role(File* file) override;

    // Its performance group, null for a number outside the array or an empty slot.
    PerformGroup* get_group() const;
    const PerformGroupUnit* get_person() const;

    void perform_begin();
    void perform_process();
    void perform_event(int32_t ok);
    void perform_end();

private:
    // Gives up its user slot of the stage and forgets the stage.
    void release_stage();
};
