#pragma once
// The tile game's win and lose screen, global `tile_game_win_lose_panel`. Only its life as a screen stand
// here.
#include "core/CallLog.h"

class TileWinLos : public StandIn {
public:
    TileWinLos() : StandIn("TileWinLos") {}
};

extern TileWinLos tile_game_win_lose_panel;
