#pragma once
// The bottom menu bar, global `bot_menu_bar`. Only its per-tick update and what the tutorial steps read stand
// here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class BotBar : public StandIn {
public:
    BotBar() : StandIn("BotBar") {}
    ScreenRect area = {0, 0, -1, -1}; // the whole bar on screen, as the tutorial steps read it

    // Cleared while a full-screen screen covers the city view.
    uint8_t shown = 0;
    uint8_t popup_open = 0; // its pop-up, closed with the view's panels
    // Its floor buttons, enabled while the open floor has a storey above (below).
    uint8_t floor_up_enabled = 0, floor_down_enabled = 0;

    void update() { call_log.add("BotBar::update()"); }
    // Speed button 1 to 4 as its speed buttons set it (never pause-only).
    void set_game_speed(int32_t button) { set_game_speed(button, 0); }

    // A click on the bar's current game event waits for a script to take it.
    uint8_t event_click_pending = 0;
    int32_t current_event_unit = 0; // the unit of the bar's current game event, 0 none

    // A speed button (0 pause control, 1 to 4 the speeds) remembered for a later restore.
    int32_t saved_speed_button = 1;
    // Speed button 0 to 4; with `pause_only` the pause control only pauses. Refused while
    // the load and save panel or the option menu is open.
    void set_game_speed(int32_t button, int32_t pause_only);

    // The speed buttons' pressed (lit) state, indexed by button 1 to 4; 0 unused.
    uint8_t speed_lit[5] = {};

    struct SpeedEntry {
        int16_t multiplier;
        uint8_t remember; // the game comes back to the speed before it
    };
    // The entry of speed button 1 to 4; false for any other button.
    static bool get_speed_entry(int32_t button, SpeedEntry* entry);
    // The speed button (1 to 4) of a multiplier 1, 2, 4 or 12; 0 for any other.
    static int32_t speed_index(int32_t multiplier) {
        for (int32_t i = 0; i < 4; ++i)
            if (speed_table[i].multiplier == multiplier) return i + 1;
        return 0;
    }
    static constexpr SpeedEntry speed_table[4] = {{1, 0}, {2, 1}, {4, 1}, {12, 1}};

    // Its buttons by help key ("BChef", "BReport", "BInter", "BRecipe", "BCust", "BSp1" to
    // "BSp4", ...), where the bar last placed them; the tutorial steps point at them.
    HelpKeyRects buttons;
};

extern BotBar bot_menu_bar;
