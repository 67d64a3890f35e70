#include "screens/front/SandBoxP.h"

#include "core/CallLog.h"
#include "screens/front/MainMenu.h"
#include "screens/front/PanelInput.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"

void SandBoxP::update() {
    call_log.add("SandBoxP::update()");
}

void SandBoxP::open() {
    visible = 1;
    page = 1;
    top_menu_bar.shown = 0;
    bot_menu_bar.shown = 0;
    // The frame that opened the page is not its input.
    input_frame = sys.frame_count;
}

void SandBoxP::close() {
    close_time = sys.frame_time_ms;
    top_menu_bar.shown = 1;
    bot_menu_bar.shown = 1;
    sys.resume_game();
    visible = 0;
}

int32_t SandBoxP::detect(uint8_t) {
    if (!visible || !take_frame_input(input_frame)) return 0;
    if (escape_key() || left_press_in(MAIN_MENU_BUTTON, 0, cur_display_mode.height)) {
        close();
        main_menu.load_textures();
        main_menu.open();
    }
    return 1;
}
