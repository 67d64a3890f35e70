#pragma once
// The beverage panel, global `beverage_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

class BeverIn : public StandIn {
public:
    BeverIn() : StandIn("BeverIn") {}
    void update() { call_log.add("BeverIn::update()"); }

    // ---- what the tutorials read ----
    uint8_t visible = 0;
    ScreenRect window = {0, 0, -1, -1};
    bool is_open() const { return visible != 0; }

    // What the food-menu book marks before opening the panel: 0 the beverages, 1 the first set
    // menu, 2 the second.
    uint8_t page_selector = 0;
    void open() { visible = 1; }
    void close() { visible = 0; }
};

extern BeverIn beverage_panel;
