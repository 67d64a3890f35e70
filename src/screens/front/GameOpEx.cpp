#include "screens/front/GameOpEx.h"

#include "core/CallLog.h"
#include "screens/front/PanelInput.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"

namespace {
constexpr int32_t CENTRED = 1, IN_GAME = 2;
}

int32_t GameOpEx::init() {
    move_to(8, 32);
    mode = 0;
    video_page = &video;
    return 1;
}

int32_t GameOpEx::deinit() {
    video_page = nullptr;
    return 1;
}

void GameOpEx::move_to(int32_t x, int32_t y) {
    x1 = int16_t(x);
    y1 = int16_t(y);
    w = WIDTH;
    h = HEIGHT;
    x2 = int16_t(x + WIDTH - 1);
    y2 = int16_t(y + HEIGHT - 1);
}

void GameOpEx::open(int32_t placement) {
    visible = 1;
    drawn = 0;
    if (placement != mode) {
        mode = placement;
        if (mode == CENTRED)
            move_to((cur_display_mode.width - WIDTH) / 2, (cur_display_mode.height - HEIGHT) / 2);
        else
            move_to(8, 32);
    }
    if (mode == IN_GAME && sys.running) {
        sys.pause_game();
        paused_game = 1;
    }
    // The frame that opened the dialog is not its input.
    input_frame = sys.frame_count;
}

void GameOpEx::close() {
    visible = 0;
    drawn = 0;
    give_back_pause(paused_game);
}

int32_t GameOpEx::detect(uint8_t) {
    if (!visible || !take_frame_input(input_frame)) return 0;
    if (escape_key() || left_press_in(CANCEL_BUTTON, x1, y1)) {
        close();
        return 1;
    }
    return left_press_in({x1, y1, x2, y2}) ? 1 : 0;
}

void GameOpEx::process() {
    call_log.add("GameOpEx::process()");
}
