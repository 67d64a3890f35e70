#pragma once
// The minimap, global `mini_map`. Its per-tick update stands here, and its open flag, which its
// open and close set.
#include "core/CallLog.h"

class MiniMap : public StandIn {
public:
    MiniMap() : StandIn("MiniMap") {}
    void update() { call_log.add("MiniMap::update()"); }
    // Redraws the marks of the sites the wizard offers.
    void refresh_overlay() { call_log.add("MiniMap::refresh_overlay()"); }
    uint8_t visible = 0;
    // What the map shows and what its overlay colours.
    int16_t show_mode = 0, overlay_mode = 0;
    void relayout() { call_log.add("MiniMap::relayout()"); }
    void open() {
        call_log.add("MiniMap::open()");
        visible = 1;
    }
    void close() {
        call_log.add("MiniMap::close()");
        visible = 0;
    }
    // What follows a close: the overlay and the city view's marks are given back.
    void after_close() { call_log.add("MiniMap::after_close()"); }
};

extern MiniMap mini_map;
