#pragma once
// The player's avatar, and every scripted character a place's script creates.
#include "unit/Unit.h"

#include <cstddef>

class CookCont;
class DialogTextRes;
class ScriptStatementCompile;
class UnitChef;

class UnitPlayer : public Unit {
public:
    UnitPlayer() = default;
    UnitPlayer(const UnitPlayer&) = delete;
    UnitPlayer& operator=(const UnitPlayer&) = delete;
    ~UnitPlayer() override { unload_script(); }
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
        STEP_CONT_WAIT = 93,
        STEP_CONT_WAVE = 94,
        STEP_CONT_COOK = 95,
        STEP_CONT_SERVE = 96,
        STEP_CONT_WIN = 97,
        STEP_CONT_LOSE = 98,
        STEP_CONT_DONE = 99,
        STEP_PREP_SET_UP = 100,
        STEP_PREP_WAIT = 101,
        STEP_PREP_FINISH = 102,
        STEP_PREP_DONE = 103,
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
    // Its part in a cooking contest, moved step by step by the contest through `cont_act`.
    void cook_cont_begin();
    void cook_cont_process();
    void cook_cont_event(int32_t ok);
    void cook_cont_end();
    // The contest dish's cooking steps (`task_state` is the step under way, then the result).
    void prepare_food_begin();
    void prepare_food_process();
    void prepare_food_event(int32_t ok);
    void prepare_food_end();
    // The game minutes that step k of a contest step list takes: its share of the contest's
    // whole cooking time.
    static float contest_step_minutes(const struct CookingStepList& steps, int32_t k);

    // One step of its event script, when it has one.
    void process_script();
    // Gives the character its own script from the script pack, compiled (a script that fails
    // to compile is reported and kept: it runs nothing), with the dialogue texts of its bare
    // name when they exist. Returns what reading the texts returned, 0 without them. A name
    // longer than its field is reported and nothing is loaded.
    static constexpr size_t SCRIPT_NAME_SIZE = 261;
    int32_t load_script(const char* script);
    void unload_script();
    const char* get_script_name() const { return script_name; }
    ScriptStatementCompile* get_script() const { return script; }
    DialogTextRes* get_dialogue() const { return dialogue; }

    // Story character 2 keeps its own walk in the ending scene instead of the pose that the
    // look would put in its place.
    void update_pose() override;

    // The contest of the place its floor is, null outside one; the chef it stands for, null
    // when that unit has gone or is no chef.
    CookCont* get_contest() const;
    UnitChef* get_contest_chef() const;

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
    const char* get_display_name() const { return display_name; }
    // The name a unit speaks under: a scripted character's display name, any other unit's
    // own `name`.
    static const char* speaker_name(const Unit& unit);

    // Whether it stands for a staff member in the player's view, and whom (the staff member's
    // unit number).
    uint8_t player_view = 0;
    int32_t staff_link = 0;

    // The unit whose look this one copies (the place's avatar), 0 none.
    int32_t look_source_id = 0;

    // Game minutes spent waiting in the timed parts of the making orders.
    float cooking_minutes = 0;

    // Its 312-byte block: the contest fields, the waiting minutes and whom it stands for.
    int32_t write_role(File* file) override;
    int32_t read_role(File* file) override;

private:
    char script_name[SCRIPT_NAME_SIZE] = {};
    char display_name[DISPLAY_NAME_SIZE] = {};
    ScriptStatementCompile* script = nullptr;
    DialogTextRes* dialogue = nullptr;
    // Gives up its slot on the seat it used and forgets the seat.
    void release_seat_slot();
};
