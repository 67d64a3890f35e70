/*
 * Answers small input questions for the front end's panels and passes on a closing panel's pause.
 */
#include "screens/front/PanelInput.h"

#include "screens/front/OpMenu.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"

namespace {
constexpr uint16_t KEY_ESCAPE = 27;
}

bool take_frame_input(int32_t& last_frame) {
    // A tick repeated within one frame sees the same count and is refused.
    if (last_frame == sys.frame_count) return false;
    last_frame = sys.frame_count;
    return true;
}

bool escape_key() {
    return input_device.event_char == KEY_ESCAPE;
}

bool left_press_in(const ScreenRect& r, int32_t dx, int32_t dy) {
    return input_device.get_press_count_in_area(r.x1 + dx, r.y1 + dy, r.x2 + dx, r.y2 + dy, BUTTON_LEFT) != 0;
}

void give_back_pause(uint8_t& paused_game) {
    if (!paused_game) return;
    // Cleared first, so the pause is handed back once.
    paused_game = 0;
    if (option_menu.is_visible())
        option_menu.pause.paused_game = 1;
    else
        sys.resume_game();
}
