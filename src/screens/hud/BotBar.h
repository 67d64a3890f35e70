#pragma once
// The bottom menu bar, global `bot_menu_bar`. Only its per-tick update stands here.
#include "core/CallLog.h"

#include <cstdint>

class BotBar {
public:
    // Cleared while a full-screen screen covers the city view.
    uint8_t shown = 0;

    void update() { call_log.add("BotBar::update()"); }
    // Sets the game speed as its speed buttons do.
    void set_game_speed(int32_t speed) { call_log.add("BotBar::set_game_speed(%d)", speed); }
};

extern BotBar bot_menu_bar;
