#pragma once
// The in-game load, save and options panel, global `game_option_menu`. Until the panel is
// built it shows nothing, but it opens and closes as the panel does: on Escape or its close
// button it closes and gives the input and the game time back.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"
#include <cstdint>

class GameOpti {
public:
    static constexpr int16_t WIDTH = 519, HEIGHT = 407;
    // The close button, relative to the panel's corner.
    static constexpr ScreenRect CLOSE_BUTTON = {488, 0, 518, 20};

    // Its per-tick step. The screen chain of the view asks `detect` for the input, once per frame.
    void update();
    // The music volume for a slider position 0-100, from the tuning curve read on first use.
    int32_t music_volume_for(int32_t position);
    // Over the title menu the panel is centred and leaves the game time alone; in a game it sits
    // at (8, 32) and pauses a running game until it closes.
    void open();
    void close();
    // Escape in a place puts back the options as they were on opening: the options dialog
    // writes CONFIG.DAT itself, so nothing is held back in memory to undo.
    void restore_options();
    // Not handled while hidden; Escape or a press on the close button closes it, and every
    // press inside the panel is its.
    int32_t detect();
    bool is_visible() const { return visible != 0; }
    // 0 the Load page, 1 the Save page.
    void set_page(int32_t new_page) { page = new_page; }
    // Selects the saved game with that entry number (0 = none) in the panel.
    void select_save(int32_t entry);
    // Its place in the load order: loaded hidden on the Load page, and hidden when released.
    void init() {
        visible = 0;
        page = 0;
        paused_game = 0;
        input_frame = -1;
    }
    void deinit() { visible = 0; }

    int32_t music_table[11] = {};
    uint8_t music_table_read = 0;
    uint8_t visible = 0;
    int32_t page = 0;
    uint8_t paused_game = 0; // `open` paused the game, so `close` resumes it
    uint32_t close_time = 0;
    int32_t input_frame = -1; // the frame whose input the panel last answered

    // ---- what the tutorials read ----
    ScreenRect window = {0, 0, -1, -1};
    // Its confirmation box and its sub-page, while shown.
    ScreenRect areas[2] = {{0, 0, -1, -1}, {0, 0, -1, -1}};
};

extern GameOpti game_option_menu;
