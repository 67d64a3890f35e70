#pragma once
// The interior panel, global `interior_panel`. Only its per-tick update and what the tutorial steps read
// stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>
#include <vector>

#include <cstdint>

class InterIn : public StandIn {
public:
    InterIn() : StandIn("InterIn") {}
    // The catalogue's window, its tab, sub-tab and item buttons with their kinds (an item
    // button's kind is its `item_res` record), the sub-tab shown and whether it is pressed, the
    // page (first visible item button from 0, rows x columns), and further areas ("CloseInt",
    // the room tools "IRoomBld" and "IRoomDel", the turn buttons "IRotL" and "IRotR" outside
    // its window), as the tutorial steps read them.
    struct CatalogueButton {
        int32_t kind;
        ScreenRect rect;
    };
    ScreenRect window = {0, 0, -1, -1};
    std::vector<CatalogueButton> tab_buttons, sub_tab_buttons, item_buttons;
    int32_t shown_sub_tab_kind = 0;
    uint8_t sub_tab_pressed = 0;
    int32_t first_item = 0, rows = 0, columns = 0;
    HelpKeyRects areas;
    void close() {
        call_log.add("InterIn::close()");
        visible = 0;
    }
    // Shows the catalogue for the room n of the storey shown.
    void select_room(int32_t n) {
        call_log.add("InterIn::select_room(%d)", n);
        visible = 1;
    }

    void update() { call_log.add("InterIn::update()"); }
    // Closes the panels the catalogue does not share the screen with.
    void close_other_panels() { call_log.add("InterIn::close_other_panels()"); }
    // The room page the catalogue shows (a room kind, -2 for no room) and the switch to another.
    int32_t room_page = 0;
    void switch_room_page(int32_t page) {
        call_log.add("InterIn::switch_room_page(%d)", page);
        room_page = page;
    }

    // What the tutorial steps read: shown, and the kind of the tab it shows (0 none).
    uint8_t visible = 0;
    int32_t shown_tab_kind = 0;
};

extern InterIn interior_panel;
