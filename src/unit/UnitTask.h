#pragma once
// The unit tasks: their names, and the handler tables through which each role runs its own.
#include <cstdint>

class Unit;

// The four handlers of one task of a role; the server's rows carry its two role hooks too.
// A null handler does nothing.
struct UnitTaskHandlers {
    void (*begin)(Unit&) = nullptr;
    void (*process)(Unit&) = nullptr;
    void (*event)(Unit&, int16_t ok) = nullptr;
    void (*end)(Unit&) = nullptr;
    void (*hook_a)(Unit&) = nullptr;
    void (*hook_b)(Unit&) = nullptr;
};

// A role's tasks: the first task's id, how many follow it, their handlers in id order and
// the task a unit of the role takes when it has none (0: the role decides for itself).
struct UnitTaskTable {
    int32_t first_task = 0;
    int32_t count = 0;
    const UnitTaskHandlers* rows = nullptr;
    int32_t default_task = 0;

    // The handlers of the task, null for a task of another role.
    const UnitTaskHandlers* row(int32_t task_id) const {
        return rows && task_id >= first_task && task_id < first_task + count ? &rows[task_id - first_task]
                                                                             : nullptr;
    }
};

constexpr int32_t UNIT_TASK_COUNT = 27;
// Each name is stored in a zero-padded field of this size.
constexpr int32_t UNIT_TASK_NAME_SIZE = 111;

// The task id of a task name (any case); -1 for a name no task carries.
int32_t unit_task_id_by_name(const char* name);
// The name of a task id, null outside 0 to 26.
const char* unit_task_name(int32_t id);
