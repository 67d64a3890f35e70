#pragma once
// The contest registration window, global `cook_cont_reg_panel`. Only its per-tick update and
// its opening stand here.
#include "core/CallLog.h"

#include <cstdint>

class CCRegIn {
public:
    void update() { call_log.add("CCRegIn::update()"); }
    // Opens the registration for the place of that record number.
    void open(int32_t place_recno) { call_log.add("CCRegIn::open(%d)", place_recno); }
};

extern CCRegIn cook_cont_reg_panel;
