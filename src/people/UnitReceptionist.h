#pragma once
// The receptionist: greets guests who wait at the reception desks. It takes a desk's
// receptionist place, and when a guest waits at the desk's guest place the two play the
// greeting together; the guest's own meal task then looks for a table.
#include "people/UnitStaff.h"

class ItemBench;

class UnitReceptionist : public UnitStaff {
public:
    // Its tasks: greeting (the default) and going to another storey.
    static constexpr int32_t TASK_GREETING = 19, TASK_GO_FLOOR = 20;
    // The greeting steps: start, find a desk, go to the post, greet, step aside, release.
    enum : int32_t {
        STEP_START = 77,
        STEP_FIND_DESK = 78,
        STEP_GO_POST = 79,
        STEP_GREET = 80,
        STEP_STEP_ASIDE = 81,
        STEP_RELEASE = 82
    };
    // What the task parameter says: arrived on the desk's storey, walking to the post, the
    // greeting given, no guest at the desk, at a free post with nobody waiting, no post.
    enum : int16_t {
        PARAM_ARRIVED = 1,
        PARAM_WALKING = 2,
        PARAM_GREETING = 13,
        PARAM_NO_GUEST = 14,
        PARAM_AT_FREE_POST = 22,
        PARAM_NO_POST = 23
    };
    // The guest's meal step while it waits at a desk.
    static constexpr int32_t GUEST_WAITING_STEP = 5;
    static constexpr int32_t GREETING_ACTION = 223;
    static constexpr int32_t GREETED_OPINION = 33;
    // The desk's slots: the guest waiting, the receptionist serving it.
    static constexpr int32_t GUEST_SLOT = 0, POST_SLOT = 1;

    // How long a greeted guest stands: the greeting animation's length, taken once from the
    // first receptionist whose animation set is there (0 until then).
    static int16_t greeting_length;

    static const UnitTaskHandlers TASKS[2];
    static const UnitTaskTable TASK_TABLE;

    UnitReceptionist* as_receptionist() override { return this; }
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    int32_t is_role_unit() override { return 1; }
    // The staff block, then an empty chunk.
    int32_t write_role(File* file) override;
    int32_t read_role(File* file) override;

    // The desk to serve and the slot to take there (1); with fewer receptionists than desks
    // only desks with a waiting guest count. Null when there is none: the slot is -1 when it
    // already stands at a free post with nobody to greet, else 0.
    ItemBench* find_desk(int32_t& slot);
    // Fills `greeting_length` from its animation set when it is still 0.
    void fill_greeting_length();

    void greeting_begin();
    void greeting_process();
    void greeting_event(int16_t ok);
    void greeting_end();

private:
    void release_desk();
};
