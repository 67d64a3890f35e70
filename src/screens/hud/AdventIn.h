#pragma once
// The adventure panel, global `adventure_panel`. Only its per-tick update and the chef the
// contest hand-over chooses stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class AdventIn : public StandIn {
public:
    AdventIn() : StandIn("AdventIn") {}
    int32_t chosen_chef = 0; // record number of the chef chosen for a contest, 0 = none

    void update() { call_log.add("AdventIn::update()"); }

    // ---- what the tutorials read ----
    uint8_t visible = 0;
    ScreenRect area = {0, 0, -1, -1};
    void reset_selection() { call_log.add("AdventIn::reset_selection()"); }
    bool is_open() const { return visible != 0; }
    // Prepares the panel's lists; `show` then puts it on screen.
    void open() { call_log.add("AdventIn::open()"); }
    void show() { visible = 1; }
    void close() {
        call_log.add("AdventIn::close()");
        visible = 0;
    }
    int32_t detect_if_active(uint8_t already_handled) const { return detect_while_shown(visible, already_handled); }
};

extern AdventIn adventure_panel;
