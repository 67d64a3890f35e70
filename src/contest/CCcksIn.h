#pragma once
// The contest cooking panel, global `cook_cont_cs_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class CCcksIn {
public:
    void update() { call_log.add("CCcksIn::update()"); }
};

extern CCcksIn cook_cont_cs_panel;
