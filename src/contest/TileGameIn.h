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
    uint8_t visible = 0;
    void close() { visible = 0; }
    // Its input and drawing while shown: it takes no input and draws nothing.
    int32_t detect() {
        call_log.add("TileGameIn::detect()");
        return 0;
    }
    void disp(uint8_t layer) { call_log.add("TileGameIn::disp(%d)", layer); }
    // The end of a game: its state goes to the game object and the screen closes.
    void finish_won() {
        call_log.add("TileGameIn::finish_won()");
        visible = 0;
    }
};

extern TileGameIn tile_game_panel;
