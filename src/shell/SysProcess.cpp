// The game tick, the game speed, the switch between view modes and the application
// object's own window messages.
#include "shell/Sys.h"

#include "audio/SoundMan.h"
#include "shell/GameOption.h"

#include "platform/Clipboard.h"
#include "platform/PlatformWindow.h"

// One game tick, once per due frame. Its order: options, the game clock, the game
// script, the world of the current view, the city's lights and water, the screens, the
// performance stage, the animation locks, housekeeping of the resource tables, sound
// volumes, background music cues, the camera flight into a restaurant, the contest
// hand-over, the city view's selected firm, tips and cars; last, a close request ends the
// loop after this frame. Each part takes its place here as its object is built.
void Sys::process() {
    if (close_requested) quit = 1;
}

void Sys::pause_game() {
    if (!running) return;
    running = 0;
    paused_speed = game_speed;
    saved_anchor = skip_anchor;
    game_speed = 0;
    skip_anchor = 0;
    skip_count = 0;
}

void Sys::resume_game() {
    if (running) return;
    running = 1;
    game_speed = paused_speed;
    skip_anchor = saved_anchor;
    skip_count = 0;
}

void Sys::set_game_speed(int16_t speed, uint8_t present_skipping) {
    if (speed == 0) {
        pause_game();
        return;
    }
    if (present_skipping) {
        skip_anchor = game_time_ms;
        skip_count = 0;
        prev_speed = running ? game_speed : paused_speed;
    } else {
        skip_anchor = 0;
        skip_count = 0;
    }
    game_speed = speed;
    running = 1;
}

void Sys::restore_game_speed(uint8_t flag) {
    if (flag)
        set_game_speed(prev_speed, 0);
    else
        set_game_speed(1, 0);
}

// Leaves the current mode (even when it is the new one), switches, and enters the mode
// now current. The views, the music and the options take part as they are built.
void Sys::set_mode(uint8_t new_mode, uint8_t restore_speed) {
    if (new_mode != view_mode) {
        prev_view_mode = view_mode;
        view_mode = new_mode;
        if (new_mode != VIEW_MODE_FRONT) sound_man.play_music(1);
        sound_man.stop_all(1, 1);
        // Each mode draws with the video settings of its own view.
        game_option.apply();
    }
    // Speed 1 without present skipping, unless the city view, coming back from a
    // restaurant, took care of the speed itself.
    if (restore_speed) restore_game_speed(0);
}

intptr_t Sys::handle_message(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case WMC_CLOSE:
        // The window stays; the loop ends after the next tick.
        close_requested = 1;
        return 0;
    case WMC_ACTIVATE_APP:
        if (is_windowed()) {
            if (wparam) {
                on_activate();
                repaint = 1;
            } else {
                on_deactivate();
            }
        }
        break;
    case WMC_SYS_COMMAND:
        if (wparam == SC_KEY_MENU) return 1; // Alt does not open the system menu
        break;
    case WMC_CUT:
    case WMC_COPY:
        if (window) return clipboard_empty() ? 1 : 0;
        break;
    case WMC_PASTE:
        if (clipboard_has_text()) clipboard_look_at_text();
        break;
    default:
        break;
    }
    return SysEn::handle_message(window, message, wparam, lparam);
}
