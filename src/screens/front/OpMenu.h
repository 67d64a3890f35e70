#pragma once
// The in-game option menu, global `option_menu`. Only the flag that allows saving stands
// here until the front end is built.
#include <cstdint>

class OpMenu {
public:
    uint8_t allow_save = 0;
};

extern OpMenu option_menu;
