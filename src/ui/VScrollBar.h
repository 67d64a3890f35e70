#pragma once
// The vertical scroll bar of the lists: the wheel turned forward scrolls up.
#include "ui/ScrollBar.h"

class VScrollBar : public ScrollBar {
public:
    VScrollBar() : ScrollBar(true) {}

    int32_t thumb_top() const { return thumb_start(); }
    int32_t thumb_bottom() const { return thumb_end(); }
    int32_t position_from_y(int32_t y) const { return position_from_pixel(y); }
};
