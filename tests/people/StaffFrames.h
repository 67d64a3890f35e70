#pragma once
// Frames of staff at work as the game steps them: for each unit its default task, its task
// step and its order, then the game clock moves on by one step; until `done` holds or the
// limit is reached. The number of frames run.
#include "shell/Sys.h"
#include "unit/Unit.h"

#include <vector>

namespace staff_frames {
template <class Done> int run(const std::vector<Unit*>& units, Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return i;
        for (Unit* u : units) {
            u->ensure_default_task();
            u->task_process();
            u->process_order();
        }
        sys.game_time_ms += sys.game_step_ms;
    }
    return limit;
}
} // namespace staff_frames
