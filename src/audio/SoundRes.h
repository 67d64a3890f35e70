#pragma once
// The sound table, global `sound_res`. Only its per-tick housekeeping step stands here.
#include "core/CallLog.h"

class SoundRes {
public:
    void process() { call_log.add("SoundRes::process()"); }
};

extern SoundRes sound_res;
