#include "ui/Widget.h"

int32_t Widget::create(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t scale_flag,
                       uint8_t input_flag, uint8_t visible_flag) {
    x1 = x;
    y1 = y;
    x2 = x + width - 1;
    y2 = y + height - 1;
    scale = scale_flag;
    accepts_input = input_flag;
    visible = visible_flag;
    if (init()) created = 1;
    return created;
}

void Widget::destroy() {
    if (created && deinit()) created = 0;
}

void Widget::disp_if_visible(int32_t layer) {
    if (is_visible()) disp(layer);
}
