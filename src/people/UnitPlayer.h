#pragma once
// The player's avatar, and every scripted character a place's script creates.
#include "unit/Unit.h"

#include <cstddef>

class UnitPlayer : public Unit {
public:
    UnitPlayer* as_player() override { return this; }
    // Its tasks 21-24; each row's handlers come with the task itself.
    static constexpr UnitTaskHandlers TASKS[4] = {};
    static constexpr UnitTaskTable TASK_TABLE{21, 4, TASKS, 0};
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    // Without a task the avatar's script runs a step; the script sets its tasks.
    void ensure_default_task() override {
        if (task.task_id == 0) process_script();
    }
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
};
