#include "screens/front/Credits.h"

#include "core/CallLog.h"
#include "screens/front/MainMenu.h"
#include "screens/front/PanelInput.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"

void Credits::update() {
    call_log.add("Credits::update()");
}

void Credits::open() {
    call_log.add("Credits::open()");
    visible = 1;
    top_menu_bar.shown = 0;
    bot_menu_bar.shown = 0;
    input_device.hide_cursor();
    // The frame that started the roll is not its input.
    input_frame = sys.frame_count;
}

void Credits::close() {
    visible = 0;
    main_menu.load_textures();
    main_menu.open();
    top_menu_bar.shown = 1;
    bot_menu_bar.shown = 1;
    sys.resume_game();
    input_device.show_cursor();
}

int32_t Credits::detect(uint8_t) {
    if (!visible || !take_frame_input(input_frame) || !escape_key()) return 0;
    close();
    return 1;
}
