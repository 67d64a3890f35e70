#pragma once
// The restaurant panel, global `restaurant_panel`. Only its per-tick update and its scroll-bar skin
// stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class ScrollBar;

class RestPane : public StandIn {
public:
    RestPane() : StandIn("RestPane") {}
    void update() { call_log.add("RestPane::update()"); }
    // How it opens: 0 every restaurant, 1 those of `city` with `firm_index` chosen.
    int16_t mode = 0;
    uint8_t flag = 0;
    int16_t city = 0;
    int16_t firm_index = 0;
    void load_textures() { call_log.add("RestPane::load_textures()"); }
    void open() {
        call_log.add("RestPane::open()");
        list_shown = 1;
    }
    static int32_t draw_vscroll_skin(ScrollBar* bar, uint8_t layer);
    void close() {
        call_log.add("RestPane::close()");
        list_shown = 0;
    }

    // ---- what the tutorials read ----
    uint8_t list_shown = 0;
    int16_t list_city = 0; // the city whose restaurants the list shows, 0 every restaurant
    ScreenRect list_area = {0, 0, -1, -1};
};

extern RestPane restaurant_panel;
