#include "screens/front/GameOpEx.h"

#include "core/CallLog.h"
#include "screens/front/PanelInput.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "tables/T_GAMEOP.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

namespace {
constexpr int32_t CENTRED = 1, IN_GAME = 2;
constexpr uint32_t OPEX_PANEL = 0xF0302418, OPEX_BUTTON = 0xFF6A4A30, OPEX_TEXT = 0xFFFFFFFF;
// The Cancel button as drawn: wide enough for its label, around the button's own place.
constexpr ScreenRect DRAWN_CANCEL = {GameOpEx::CANCEL_BUTTON.x1 - 40, GameOpEx::CANCEL_BUTTON.y1,
                                     GameOpEx::CANCEL_BUTTON.x2 + 40, GameOpEx::CANCEL_BUTTON.y2};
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
    if (escape_key() || left_press_in(DRAWN_CANCEL, x1, y1)) {
        close();
        return 1;
    }
    return left_press_in({x1, y1, x2, y2}) ? 1 : 0;
}

int32_t GameOpEx::disp(uint8_t layer) {
    if (!visible) return 1;
    const ScreenRect& c = DRAWN_CANCEL;
    if (layer & 1) {
        view_2d.draw_quad(x1, y1, x2, y2, OPEX_PANEL, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
        view_2d.draw_quad(x1 + c.x1, y1 + c.y1, x1 + c.x2, y1 + c.y2, OPEX_BUTTON, nullptr, 0, 0, 0, -1, -1, -1, -1,
                          0, 3, 0.0f);
    }
    if (layer & 4) {
        font_verdana_10.put_centre(x1, int16_t(y1 + 10), x2, int16_t(y1 + 30), t_gameop.opmenu_1(), OPEX_TEXT, 0, 0,
                                   0, 0, 1.0f, 1.0f);
        font_verdana_10.put_centre(int16_t(x1 + c.x1), int16_t(y1 + c.y1), int16_t(x1 + c.x2), int16_t(y1 + c.y2),
                                   t_gameop.opmenu_7(), OPEX_TEXT, 0, 0, 0, 0, 1.0f, 1.0f);
    }
    return 1;
}

void GameOpEx::process() {
    call_log.add("GameOpEx::process()");
}
