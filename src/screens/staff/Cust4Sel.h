#pragma once
// The chef choice of the customer dialogue, global `customer_dialog_select_chef_panel`. Only its per-tick
// update stands here.
#include "core/CallLog.h"

class ScrollBar;

class Cust4Sel : public StandIn {
public:
    Cust4Sel() : StandIn("Cust4Sel") {}
    void update() { call_log.add("Cust4Sel::update()"); }
    void close() { call_log.add("Cust4Sel::close()"); }
    uint8_t visible = 0;
    bool is_visible() const { return visible != 0; }
    int32_t detect_if_active(uint8_t already_handled) const { return detect_while_shown(visible, already_handled); }

    // The face bar's horizontal skin over "CUST4SEL"; draws in layer bit 1 only.
    static int32_t draw_hscroll_bar(ScrollBar* bar, uint8_t layer);
};

extern Cust4Sel customer_dialog_select_chef_panel;
