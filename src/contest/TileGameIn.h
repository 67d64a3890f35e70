#pragma once
// The tile game's screen, global `tile_game_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class TileGameIn {
public:
    void update() { call_log.add("TileGameIn::update()"); }
};

extern TileGameIn tile_game_panel;
