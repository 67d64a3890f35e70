#pragma once
// The in-game load, save and options panel, global `game_option_menu`. Only what the application
// shell calls stands here.
#include "core/CallLog.h"
#include <cstdint>

class GameOpti {
public:
    void update() { call_log.add("GameOpti::update()"); }
    // The music volume for a slider position 0-100.
    int32_t music_volume_for(int32_t position) const;
    void close();
    // Selects the saved game with that entry number (0 = none) in the panel.
    void select_save(int32_t entry);
};

extern GameOpti game_option_menu;
