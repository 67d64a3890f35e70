#include "game/Game.h"

#include "core/CallLog.h"
#include "firm/Firm.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffConstants.h"
#include "tables/UnitConstants.h"

// Starting a new game comes with the game core; the frame loop runs already.
void Game::run() {
    load_resources();
    sys.run(0);
}

void Game::load_resources() {
    if (resources_loaded) return;
    load_tuning();
    resources_loaded = 1;
}

void Game::load_tuning() {
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    load_unit_constants();
    Firm::load_tuning();
    load_staff_constants();
}

void Game::free_tuning() {
    game_play_res.free();
}

void Game::begin_wait() {
    busy = 1;
    wait_saved_shape = mouse_cursor.current_shape;
    wait_saved_hidden = mouse_cursor.hidden;
    mouse_cursor.hidden = 0;
    mouse_cursor.set_cursor(WAIT_CURSOR);
}

// The frames right after a long step would show a half-built picture.
void Game::end_wait() {
    busy = 0;
    if (wait_saved_shape) mouse_cursor.set_cursor(wait_saved_shape);
    mouse_cursor.hidden = wait_saved_hidden;
    present_hold_frames = 2;
}

void Game::deinit_game() {
    if (!in_game) return;
    in_game = 0;
}

void Game::unload_resources() {
    if (!resources_loaded) return;
    free_tuning();
    resources_loaded = 0;
}

void Game::deinit() {
    if (!initialised) return;
    initialised = 0;
}

void Game::process_script() {
    call_log.add("Game::process_script()");
}

void Game::touch_locked_anims() {
    call_log.add("Game::touch_locked_anims()");
}

void Game::enter_test_scene() {
    call_log.add("Game::enter_test_scene()");
}

void Game::leave_test_scene() {
    call_log.add("Game::leave_test_scene()");
}
