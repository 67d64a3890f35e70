#pragma once
// The in-game option menu, global `option_menu`. Only the flag that allows saving and its open
// flag (the menu stays closed until it is built) stand here.
#include "core/CallLog.h"
#include <cstdint>

class OpMenu {
public:
    void update() { call_log.add("OpMenu::update()"); }
    uint8_t allow_save = 0;
    uint8_t is_open = 0;
};

extern OpMenu option_menu;
