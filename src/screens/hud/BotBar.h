#pragma once
// The bottom menu bar, global `bot_menu_bar`. Only its per-tick update stands here.
#include "core/CallLog.h"

class BotBar {
public:
    void update() { call_log.add("BotBar::update()"); }
};

extern BotBar bot_menu_bar;
