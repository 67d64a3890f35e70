#pragma once
// The city view's camera manager. Only the start of a camera move and its progress stand
// here: a move starts at progress 0 and is finished at 1.0.
#include "core/CallLog.h"
#include "scene/ViewCamera.h"

class CamMan {
public:
    float progress = 0;
    ViewCamera from = {}, to = {};

    // Starts a move from the current pose to the target pose.
    void set_state(const ViewCamera* current, const ViewCamera* target) {
        from = *current;
        to = *target;
        progress = 0;
        call_log.add("CamMan::set_state(%.1f, %.1f)", static_cast<double>(current->distance),
                     static_cast<double>(target->distance));
    }
};
