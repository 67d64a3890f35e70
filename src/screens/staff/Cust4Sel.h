#pragma once
// The chef choice of the customer dialogue, global `customer_dialog_select_chef_panel`. Only its per-tick
// update stands here.
#include "core/CallLog.h"

class Cust4Sel : public StandIn {
public:
    Cust4Sel() : StandIn("Cust4Sel") {}
    void update() { call_log.add("Cust4Sel::update()"); }
    void close() { call_log.add("Cust4Sel::close()"); }
};

extern Cust4Sel customer_dialog_select_chef_panel;
