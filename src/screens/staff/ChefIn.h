#pragma once
// The chef panel, global `chef_panel`. Only its per-tick update and what the tutorial steps read stand here.
#include "core/CallLog.h"
#include "tables/StaffRes.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class ChefIn : public StandIn {
public:
    ChefIn() : StandIn("ChefIn") {}
    // Its window and its confirmation pop-up's, as the tutorial steps read them.
    ScreenRect window = {0, 0, -1, -1};
    ScreenRect popup = {0, 0, -1, -1};
    // Reads its lists again after the staff changed.
    void refresh() { call_log.add("ChefIn::refresh()"); }

    void update() { call_log.add("ChefIn::update()"); }
    // The hire button: a press that does not find hiring open renews the job market first,
    // so each opening of hiring offers fresh candidates.
    void press_hire() {
        call_log.add("ChefIn::press_hire()");
        if (action != 1) staff_res.refresh_market();
        action = 1;
        page = 0;
    }

    // What the tutorial steps read. Pages: 0 chefs, 2 staff, 3 staff list. Actions: 0 none,
    // 1 hire, 2 fire, 3 transfer, 4 salary, 5 inventory, 6 status, 7 attach, 8 detach,
    // 9 mysterious item. Buttons by help key or bitmap ("HIRE_U", "FIRE_U", "OAppBut",
    // "TAppBut", "MysBut", "ChefPane", "WSPane", "BackChef", "NextChef", "okD"); the staff list's rows by
    // the unit number they show, written in decimal.
    uint8_t is_open = 0;
    uint32_t close_time = 0; // frame time of its last close by the city view
    int16_t page = 0;
    int16_t action = 0;
    int16_t selected_chef = 0; // unit shown on the chefs page, 0 none
    uint8_t popup_open = 0;    // a command's confirmation pop-up is up
    int16_t list_top = 0;      // the layout line the skill table starts from
    int32_t mystery_row_count = 0;
    HelpKeyRects buttons;
    HelpKeyRects list_rows;
};

extern ChefIn chef_panel;
