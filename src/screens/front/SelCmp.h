#pragma once
// The campaign selection, global `select_campaign_panel`. Only its visibility stands here.
#include "core/CallLog.h"
#include <cstdint>

class SelCmp {
public:
    void update() { call_log.add("SelCmp::update()"); }
    uint8_t visible = 0;

    bool is_visible() const { return visible != 0; }
    void open() { visible = 1; }
};

extern SelCmp select_campaign_panel;
