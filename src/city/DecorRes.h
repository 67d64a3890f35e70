#pragma once
// The decor table, global `decor_info_array`. Only its per-tick housekeeping step and the
// look-ups of the city file stand here: no model is known yet.
#include "core/CallLog.h"

#include <cstdint>

// A decor model record as the city file names it.
struct DecorInfo {
    char folder[261];
    char name[41];
    int16_t shadow_id;
    float shadow_width;
    float shadow_depth;
};

class DecorRes : public StandIn {
public:
    DecorRes() : StandIn("DecorRes") {}
    void process() { call_log.add("DecorRes::process()"); }
    // The decor model of that name in the folder, loaded when absent; 0 when none.
    int32_t find_or_load(const char* folder, const char* name) {
        call_log.add("DecorRes::find_or_load(%s, %s)", folder, name);
        return 0;
    }
    // The loaded model of that name (and folder, when given); 0 when none.
    int32_t find(const char* name, const char* folder) {
        call_log.add("DecorRes::find(%s, %s)", name, folder ? folder : "");
        return 0;
    }
    // The model loaded from the folder (its sub-folders too when asked; the default decor folder
    // when the folder is empty); 0 when it cannot be had.
    int32_t get_or_load(const char* name, const char* folder, int32_t search_sub_folders) {
        call_log.add("DecorRes::get_or_load(%s, %s, %d)", name, folder, search_sub_folders);
        return 0;
    }
    DecorInfo* get(int32_t) { return nullptr; }
    void set_shadow(int32_t model, uint8_t a, uint8_t b) {
        call_log.add("DecorRes::set_shadow(%d, %d, %d)", model, a, b);
    }
};

extern DecorRes decor_info_array;
