#pragma once
// The food-menu book, global `food_menu_interface`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/KeyedRects.h"

class FdMenuIn {
public:
    void update() { call_log.add("FdMenuIn::update()"); }

    // ---- what the tutorials read ----
    uint8_t opened = 0;
    ScreenRect window;
    // "FdAddRec", "FdNextPg", "FdPrevPg", "FdMuTiLe", "FdMuTiRi", "FdMuTeLe", "FdMuBkRi",
    // "CloseInt" while shown; "FdTitle" its title area, "FdDishes" its dish list.
    KeyedRects buttons;
    bool is_open() const { return opened != 0; }
};

extern FdMenuIn food_menu_interface;
