#include "screens/front/GameOpti.h"

#include "screens/front/MainMenu.h"
#include "screens/front/PanelInput.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "tables/TuningValue.h"

#include <cstdio>

int32_t GameOpti::music_volume_for(int32_t position) {
    if (!music_table_read) {
        for (int i = 10; i >= 0; --i) {
            char key[16];
            std::snprintf(key, sizeof key, "musVol%02d", i);
            music_table[i] = tuning_whole("SOUND", key);
        }
        music_table_read = 1;
    }
    // Slider positions outside 0-100 take the nearest end of the curve.
    int32_t entry = position / 10;
    if (entry < 0) entry = 0;
    if (entry > 10) entry = 10;
    return music_table[entry];
}

void GameOpti::update() {
    call_log.add("GameOpti::update()");
}

void GameOpti::open() {
    const bool front_end = main_menu.is_visible();
    const int32_t x = front_end ? (cur_display_mode.width - WIDTH) / 2 : 8;
    const int32_t y = front_end ? (cur_display_mode.height - HEIGHT) / 2 : 32;
    window = {x, y, x + WIDTH - 1, y + HEIGHT - 1};
    if (!front_end && sys.running) {
        sys.pause_game();
        paused_game = 1;
    }
    // The frame that opened the panel is not its input.
    input_frame = sys.frame_count;
    visible = 1;
}

void GameOpti::close() {
    if (!visible) return;
    visible = 0;
    close_time = sys.frame_time_ms;
    give_back_pause(paused_game);
}

int32_t GameOpti::detect() {
    if (!visible || !take_frame_input(input_frame)) return 0;
    if (escape_key() || left_press_in(CLOSE_BUTTON, window.x1, window.y1)) {
        close();
        return 1;
    }
    return left_press_in(window) ? 1 : 0;
}

void GameOpti::select_save(int32_t) {}

void GameOpti::restore_options() {}
