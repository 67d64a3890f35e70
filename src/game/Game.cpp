#include "game/Game.h"

#include "shell/Sys.h"

// Loading the resources and starting a new game come with the game core; the frame loop
// runs already.
void Game::run() {
    sys.run(0);
}
