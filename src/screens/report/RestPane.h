#pragma once
// The restaurant panel, global `restaurant_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

class RestPane : public StandIn {
public:
    RestPane() : StandIn("RestPane") {}
    void update() { call_log.add("RestPane::update()"); }

    // ---- what the tutorials read ----
    uint8_t list_shown = 0;
    ScreenRect list_area = {0, 0, -1, -1};
};

extern RestPane restaurant_panel;
