#pragma once
// The customer dialogue panel, global `customer_dialog_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class Cust4Dlg {
public:
    void update() { call_log.add("Cust4Dlg::update()"); }
};

extern Cust4Dlg customer_dialog_panel;
