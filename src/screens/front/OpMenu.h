#pragma once
// The in-game option menu, global `option_menu`. Only the flag that allows saving and the open
// flag, which nothing here sets, stand here.
#include "core/CallLog.h"
#include <cstdint>

class OpMenu {
public:
    void update() { call_log.add("OpMenu::update()"); }
    uint8_t allow_save = 0;
    uint8_t is_open = 0;
};

extern OpMenu option_menu;
