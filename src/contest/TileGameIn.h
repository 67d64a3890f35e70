#pragma once
// The tile game's screen, global `tile_game_panel`. Only its per-tick update and its opening
// stand here.
#include "core/CallLog.h"

#include <cstdint>

class TileGameIn : public StandIn {
public:
    TileGameIn() : StandIn("TileGameIn") {}
    void update() { call_log.add("TileGameIn::update()"); }
    uint8_t tutorial_running = 0; // the tile game's own tutorial runs
    // Ends the tile game's tutorial run and goes back to normal play.
    void skip_tutorial() {
        call_log.add("TileGameIn::skip_tutorial()");
        tutorial_running = 0;
    }
    // Plays a level for a challenge slot of the game.
    void open(const char* level, int32_t slot, int32_t retries, int32_t mode) {
        call_log.add("TileGameIn::open(%s, %d, %d, %d)", level, slot, retries, mode);
    }
};

extern TileGameIn tile_game_panel;
