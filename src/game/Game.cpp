#include "game/Game.h"

#include "shell/Sys.h"

// Loading the resources and starting a new game come with the game core; the frame loop
// runs already.
void Game::run() {
    sys.run(0);
}

void Game::begin_wait() {
    busy = 1;
}

// The frames right after a long step would show a half-built picture.
void Game::end_wait() {
    busy = 0;
    present_hold_frames = 2;
}

void Game::deinit_game() {
    if (!in_game) return;
    in_game = 0;
}
