#include "screens/front/WinLosIn.h"

#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"

namespace {
constexpr int32_t WIN_LOSE_KEY_ESC = 27;
constexpr int32_t WIN_LOSE_RESULT_MODE = 1;
} // namespace

void WinLosIn::open(int32_t won_or_lost, int32_t open_mode) {
    call_log.add("WinLosIn::open(%d, %d)", won_or_lost, open_mode);
    if (visible || open_mode != WIN_LOSE_RESULT_MODE) return;
    result = won_or_lost;
    mode = open_mode;
    visible = 1;
    top_menu_bar.shown = 0;
    bot_menu_bar.shown = 0;
}

void WinLosIn::close() {
    if (!visible) return;
    visible = 0;
    close_time = sys.frame_time_ms;
    top_menu_bar.shown = 1;
    bot_menu_bar.shown = 1;
}

int32_t WinLosIn::detect_if_active(uint8_t already_handled) {
    if (visible && input_device.event_char == WIN_LOSE_KEY_ESC) {
        close();
        return 1;
    }
    return detect_while_shown(visible, already_handled);
}
