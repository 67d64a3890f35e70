#include "screens/hud/BotBar.h"

#include "audio/SoundMan.h"
#include "screens/front/GameOpti.h"
#include "screens/front/OpMenu.h"
#include "shell/Sys.h"

bool BotBar::get_speed_entry(int32_t button, SpeedEntry* entry) {
    if (button < 1 || button > 4) return false;
    if (entry) *entry = speed_table[button - 1];
    return true;
}

void BotBar::set_game_speed(int32_t button, int32_t pause_only) {
    if (game_option_menu.is_visible() || option_menu.is_visible()) return;
    // The drawing recomputes the lights from the speed in force; until then the button shows.
    const int32_t lit_up_to = button >= 1 && button <= 4 ? button : button == 0 ? 1 : 0;
    if (lit_up_to)
        for (int32_t n = 1; n <= 4; ++n)
            speed_lit[n] = n <= lit_up_to ? 1 : 0;
    SpeedEntry entry{};
    if (button == 0) {
        if (sys.running)
            sys.pause_game();
        else if (!pause_only)
            sys.resume_game();
    } else if (get_speed_entry(button, &entry)) {
        sys.set_game_speed(entry.multiplier, entry.remember);
    }
    if (sys.game_speed != 1) sound_man.stop_all(true, false);
}
