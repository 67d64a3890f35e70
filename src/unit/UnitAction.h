#pragma once
// The unit action record, and the lookups of the action table and the story characters' models.
#include "core/CallLog.h"

#include <cstdint>

// One step of a unit's work, shown as one animation: the action id (also the index of its
// animation name), a parameter and a target cell.
struct UnitAction {
    int32_t action_id = 0;
    int16_t param = 0;
    int16_t target_x = 0, target_y = 0;
};

// The index in the unit action table of the action of that name (any case); -1 when none.
inline int32_t unit_action_index_by_name(const char* name) {
    call_log.add("unit_action_index_by_name(%s)", name);
    return -1;
}

// The story character a model name belongs to, 1-13; 0 for none.
inline int32_t get_story_model_number(const char* model_name) {
    call_log.add("get_story_model_number(%s)", model_name);
    return 0;
}
