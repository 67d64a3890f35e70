#pragma once
// The in-game load, save and options panel, global `game_option_menu`. Only what the application
// shell calls stands here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"
#include <cstdint>

class GameOpti : public StandIn {
public:
    GameOpti() : StandIn("GameOpti") {}
    void update() { call_log.add("GameOpti::update()"); }
    // The music volume for a slider position 0-100, from the tuning curve read on first use.
    int32_t music_volume_for(int32_t position);
    void open();
    void close();
    bool is_visible() const { return visible != 0; }
    // 0 the Load page, 1 the Save page.
    void set_page(int32_t new_page) { page = new_page; }
    // Selects the saved game with that entry number (0 = none) in the panel.
    void select_save(int32_t entry);

    int32_t music_table[11] = {};
    uint8_t music_table_read = 0;
    uint8_t visible = 0;
    int32_t page = 0;

    // ---- what the tutorials read ----
    ScreenRect window = {0, 0, -1, -1};
    // Its confirmation box and its sub-page, while shown.
    ScreenRect areas[2] = {{0, 0, -1, -1}, {0, 0, -1, -1}};
};

extern GameOpti game_option_menu;
