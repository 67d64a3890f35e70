#pragma once
// The exterior upgrade panel, global `upgrade_exterior_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

#include <cstdint>

class UgExtIn : public StandIn {
public:
    UgExtIn() : StandIn("UgExtIn") {}
    uint8_t visible = 0;       // never opened until the panel lands
    uint8_t debug_display = 0; // a developer key's overlay of the panel
    void update() { call_log.add("UgExtIn::update()"); }
    int32_t target_site = 0;   // the restaurant the screen upgrades
    uint8_t no_restaurant = 0; // opened with no restaurant selected
    void open() {
        call_log.add("UgExtIn::open()");
        visible = 1;
    }
    void close() {
        call_log.add("UgExtIn::close()");
        visible = 0;
    }
    // Reads the selected restaurant again.
    void refresh() { call_log.add("UgExtIn::refresh()"); }
};

extern UgExtIn upgrade_exterior_panel;
