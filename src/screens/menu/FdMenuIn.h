#pragma once
// The food-menu book, global `food_menu_interface`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class FdMenuIn : public StandIn {
public:
    FdMenuIn() : StandIn("FdMenuIn") {}
    void update() { call_log.add("FdMenuIn::update()"); }

    // ---- what the tutorials read ----
    uint8_t visible = 0;
    ScreenRect window = {0, 0, -1, -1};
    // "FdAddRec", "FdNextPg", "FdPrevPg", "FdMuTiLe", "FdMuTiRi", "FdMuTeLe", "FdMuBkRi",
    // "CloseInt" while shown; "FdTitle" its title area, "FdDishes" its dish list.
    HelpKeyRects buttons;
    bool is_open() const { return visible != 0; }
    // Set while the book is open in the state that takes the Escape key itself.
    uint8_t takes_escape = 0;
};

extern FdMenuIn food_menu_interface;
