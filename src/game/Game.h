#pragma once
// The game object: loads the game's resources, starts a game and runs the frame loop.
class Game {
public:
    // Runs the game until the player quits.
    void run();
};

extern Game cur_game;
