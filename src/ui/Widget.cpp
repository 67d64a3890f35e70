/*
 * Takes an interface screen from its stored rectangle through init, drawing and input to deinit.
 * The flags created, visible and drawn link the stages: create sets the first only after init
 * succeeds, and input is refused until a layer has drawn.
 */
#include "ui/Widget.h"

#include "shell/InputDevice.h"
#include "ui/View2D.h"

int32_t Widget::create(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t scale_flag,
                       uint8_t input_flag, uint8_t visible_flag) {
    x1 = x;
    y1 = y;
    // Both corners are inclusive: x 10 with width 100 gives x2 109.
    x2 = int16_t(x + width - 1);
    y2 = int16_t(y + height - 1);
    w = width;
    h = height;
    scale = scale_flag;
    accepts_input = input_flag;
    visible = visible_flag;
    drawn = 0;
    if (!init()) return 0;
    created = 1;
    return 1;
}

int32_t Widget::destroy() {
    if (!deinit()) return 0;
    created = 0;
    return 1;
}

int32_t Widget::disp_if_visible(uint8_t layer) {
    if (!created) return 0;
    if (!visible) {
        drawn = 0;
        return 0;
    }
    if (!disp(layer)) return 0;
    drawn = 1;
    return 1;
}

int32_t Widget::detect_if_active(uint8_t arg) {
    if (!created || !visible || !drawn || !accepts_input) return 0;
    int32_t a = x1, b = y1, c = x2, d = y2;
    if (scale) {
        float fx, fy;
        View2D::scale_to_screen(x1, y1, x2, y2, &fx, &fy, &a, &b, &c, &d);
    }
    const bool pressed = input_device.get_press_count_in_area(a, b, c, d, BUTTON_LEFT) != 0 ||
                         input_device.is_released_in_area(a, b, c, d, BUTTON_LEFT) != 0;
    // Runs even when a press was found, so the screen's own handling is not skipped.
    const int32_t handled = detect(arg);
    return pressed || handled ? 1 : 0;
}
