#pragma once
// The animation table, global `animation_res`. Only its per-tick housekeeping step stands here.
#include "core/CallLog.h"

class AnimationRes {
public:
    void process() { call_log.add("AnimationRes::process()"); }
};

extern AnimationRes animation_res;
