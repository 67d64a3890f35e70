#pragma once
// The player's avatar, and every scripted character a place's script creates.
#include "unit/Unit.h"

#include <cstddef>

class UnitPlayer : public Unit {
public:
    UnitPlayer* as_player() override { return this; }
    static constexpr int32_t TASK_WALK_AROUND = 21, TASK_SIT_AWHILE = 22, TASK_COOK_CONT = 23,
                             TASK_PREPARE_FOOD = 24;
    enum : int32_t {
        STEP_WALK_START = 85,
        STEP_WALK = 86,
        STEP_WALK_DONE = 87,
        STEP_SIT_START = 88,
        STEP_SIT_DOWN = 89,
        STEP_SIT = 90,
        STEP_STAND_UP = 91,
        STEP_SIT_DONE = 92,
    };
    // Its tasks 21-24 (UnitPlayer.cpp); no default task: the script sets its tasks.
    const UnitTaskTable* task_table() const override;
    // The slot of the default task runs a step of its script every frame, whatever the task.
    void ensure_default_task() override { process_script(); }
    // Walking about: a random free spot of its floor.
    void walk_around_begin();
    void walk_around_process();
    void walk_around_event(int32_t ok);
    void walk_around_end();
    // Sitting a while (`task_state` minutes) on a free seat of its floor.
    void sit_awhile_begin();
    void sit_awhile_process();
    void sit_awhile_event(int32_t ok);
    void sit_awhile_end();
    // One step of its event script.
    void process_script() {}
    // Gives the character its own script ("SCRIPT\RPG\" + name); recorded until avatars run
    // scripts.
    void load_script(const char* script) { call_log.add("UnitPlayer::load_script(%d, %s)", recno, script); }

    // A contest chef in the hall: its team (-1 the player's, else the description's team), its
    // member (1-based player slot, 0-based competitor), the chef it stands for and its act.
    uint8_t is_contest_unit = 0;
    int8_t cont_team = -1;
    int8_t cont_member = 0;
    int16_t cont_chef = 0;
    int16_t cont_act = 0;

    // The name the conversation box shows: at most 32 characters, as the saved block keeps
    // it; a longer name is ignored and the old one stays.
    static constexpr size_t DISPLAY_NAME_SIZE = 33;
    void set_display_name(const char* text);
    const char* get_display_name() const { return name.c_str(); }

    // The unit whose look this one copies (the place's avatar), 0 none.
    int32_t look_source_id = 0;

    // Game minutes spent waiting in the timed parts of the making orders.
    float cooking_minutes = 0;

    // Its 312-byte block: the contest fields, the waiting minutes and whom it stands for.
    int32_t write_role(File* file) override;
    int32_t read_role(File* file) override;

private:
    // Gives up its slot on the seat it used and forgets the seat.
    void release_seat_slot();
};
