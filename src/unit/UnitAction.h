#pragma once
// The unit action record, and the lookups of the action table and the story characters' models.
#include <cstdint>

// One step of a unit's work, shown as one animation: the action id (also the index of its
// animation name), a parameter and a target cell.
struct UnitAction {
    // The walk to a cell, the wait while the way is blocked, the turn on the spot, the seated
    // rest pose, and the first id without rules of its own.
    static constexpr int32_t IDLE = 0, WALK = 11, WAIT = 18, TURN = 20, SETTLE = 30, SEATED = 32;
    static constexpr int32_t RULED = 507;

    int32_t action_id = 0;
    int16_t param = 0;
    int16_t target_x = 0, target_y = 0;

    UnitAction() = default;
    UnitAction(int32_t id, int32_t value, int32_t x, int32_t y)
        : action_id(id), param(int16_t(value)), target_x(int16_t(x)), target_y(int16_t(y)) {}
    void clear() { *this = UnitAction{}; }
    // The walking actions, whose target is queued as a waypoint.
    static bool is_walk(int32_t id) { return id == 11 || id == 347 || id == 348 || id == 403 || id == 407; }
};

// The index in the unit action table of the first action of that name (any case); -1 when
// none.
int32_t unit_action_index_by_name(const char* name);

// The story character a model name belongs to, 1-13; 0 for none. A name that begins with the
// main story character's code is hers, whatever follows.
int32_t get_story_model_number(const char* model_name);
