#pragma once
// The interior panel, global `interior_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/KeyedRects.h"

#include <cstdint>
#include <vector>

class InterIn {
public:
    void update() { call_log.add("InterIn::update()"); }

    // ---- what the tutorials read ----
    uint8_t opened = 0;
    ScreenRect window;
    // Tab, sub-tab and item buttons with their kinds; an item button's kind is its `item_res`
    // record.
    struct CatalogueButton {
        int32_t kind = 0;
        ScreenRect rect;
    };
    std::vector<CatalogueButton> tab_buttons, sub_tab_buttons, item_buttons;
    int32_t tab = 0, sub_tab = 0; // kinds of the tab and sub-tab shown, 0 none
    uint8_t sub_tab_pressed = 0;
    // The page: the first visible entry of `item_buttons` (from 0) and rows x columns.
    int32_t first_item = 0, rows = 0, columns = 0;
    // Further areas: "CloseInt" its close button, "IRoomBld" and "IRoomDel" the room tools,
    // "IRotL" and "IRotR" the turn buttons outside its window.
    KeyedRects areas;

    bool is_open() const { return opened != 0; }
    void close() {
        call_log.add("InterIn::close()");
        opened = 0;
    }
    // Shows the catalogue for the city view's room n.
    void select_room(int32_t n) {
        call_log.add("InterIn::select_room(%d)", n);
        opened = 1;
    }
};

extern InterIn interior_panel;
