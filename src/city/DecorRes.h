#pragma once
// The decor table, global `decor_info_array`. Only its per-tick housekeeping step stands here.
#include "core/CallLog.h"

#include <cstdint>

class DecorRes : public StandIn {
public:
    DecorRes() : StandIn("DecorRes") {}
    void process() { call_log.add("DecorRes::process()"); }
    // The decor model of that name in the folder, loaded when absent; 0 when none.
    int32_t find_or_load(const char* folder, const char* name) {
        call_log.add("DecorRes::find_or_load(%s, %s)", folder, name);
        return 0;
    }
    void set_shadow(int32_t model, uint8_t a, uint8_t b) {
        call_log.add("DecorRes::set_shadow(%d, %d, %d)", model, a, b);
    }
};

extern DecorRes decor_info_array;
