#pragma once
// The horizontal scroll bar and slider (the option pages' volume, speed and brightness
// sliders): the wheel turned forward moves it right.
#include "ui/ScrollBar.h"

class HScrollBar : public ScrollBar {
public:
    HScrollBar() : ScrollBar(false) {}

    int32_t thumb_left() const { return thumb_start(); }
    int32_t thumb_right() const { return thumb_end(); }
    int32_t position_from_x(int32_t x) const { return position_from_pixel(x); }
};
