#pragma once
// The unit tasks' names. Only the lookup the event scripts use stands here.
#include "core/CallLog.h"

#include <cstdint>

// The task id of a task name (any case).
inline int32_t unit_task_id_by_name(const char* name) {
    call_log.add("unit_task_id_by_name(%s)", name);
    return 0;
}
