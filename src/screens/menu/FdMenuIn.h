#pragma once
// The food-menu book, global `food_menu_interface`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class FdMenuIn : public StandIn {
public:
    FdMenuIn() : StandIn("FdMenuIn") {}
    void update() { call_log.add("FdMenuIn::update()"); }
    class FoodMenu* food_menu = nullptr; // the menu the book shows
    void set_food_menu(class FoodMenu* menu) {
        call_log.add("FdMenuIn::set_food_menu()");
        food_menu = menu;
    }
    void open() {
        call_log.add("FdMenuIn::open()");
        visible = 1;
    }
    void close() {
        call_log.add("FdMenuIn::close()");
        visible = 0;
    }
    // The book's pop-ups and the windows it opened over itself.
    void close_popups() {
        call_log.add("FdMenuIn::close_popups()");
        popup_open = 0;
    }
    void close_sub_windows() { call_log.add("FdMenuIn::close_sub_windows()"); }
    int32_t page = 0; // the book's open page

    // ---- what the tutorials read ----
    uint8_t visible = 0;
    uint32_t close_time = 0; // frame time of its last close by the city view
    uint8_t popup_open = 0;
    ScreenRect window = {0, 0, -1, -1};
    // "FdAddRec", "FdNextPg", "FdPrevPg", "FdMuTiLe", "FdMuTiRi", "FdMuTeLe", "FdMuBkRi",
    // "CloseInt" while shown; "FdTitle" its title area, "FdDishes" its dish list.
    HelpKeyRects buttons;
    bool is_open() const { return visible != 0; }
    int32_t detect_if_active(uint8_t already_handled) const { return detect_while_shown(visible, already_handled); }
    // Set while the book is open in the state that takes the Escape key itself.
    uint8_t takes_escape = 0;
};

extern FdMenuIn food_menu_interface;
