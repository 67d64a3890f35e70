#pragma once
// The tile game's rules, global `tile_game`. Only its per-tick step stands here.
#include "core/CallLog.h"

class TileGame : public StandIn {
public:
    TileGame() : StandIn("TileGame") {}
    void process() { call_log.add("TileGame::process()"); }
};

extern TileGame tile_game;
