#pragma once
// The game object: loads the game's resources, starts a game and runs the frame loop.
#include <cstdint>

class Game {
public:
    static constexpr int PENDING_EVENT_COUNT = 8;

    uint8_t busy = 0;    // between `begin_wait` and `end_wait`
    uint8_t in_game = 0; // a game is loaded and `deinit_game` must free it
    uint8_t resources_loaded = 0;
    uint8_t initialised = 0;
    uint8_t pending_events[PENDING_EVENT_COUNT] = {};
    int16_t wait_saved_shape = 0; // the cursor before `begin_wait`
    uint8_t wait_saved_hidden = 0;

    // Runs the game until the player quits.
    void run();

    // Around a long step: the wait cursor shows and the hot keys that load or save rest.
    void begin_wait();
    void end_wait();
    // Loads the game's resources; does nothing when they are loaded.
    void load_resources();
    // The tuning resource and the constants copied out of it; freeing the resource keeps
    // the constants.
    void load_tuning();
    void free_tuning();
    // Ends the game in progress, when there is one.
    void deinit_game();
    // Unloads the game's resources and de-initialises the game object; each does nothing
    // when already done.
    void unload_resources();
    void deinit();

    // Per-tick steps: the running event scripts, and the animations of the actors that
    // hold theirs loaded.
    void process_script();
    void touch_locked_anims();
    // The developer test scene of view mode 2.
    void enter_test_scene();
    void leave_test_scene();
};

extern Game cur_game;
