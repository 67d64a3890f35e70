#pragma once
// What the new-restaurant wizard's steps draw alike: their colours, buttons of three bitmaps
// with a help key, push buttons that keep no pressed state, flat bitmaps from a step's set and
// the owner-drawn vertical scroll bar.
#include "shell/InputDevice.h"
#include "ui/Button.h"
#include "ui/ScrollBarPainter.h"
#include "ui/VScrollBar.h"
#include "ui/View2D.h"

#include <cstdint>

class BmpRes;

namespace wizard_look {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t ORANGE = 0xFF48ACF7; // red 247, green 172, blue 72
constexpr int32_t KEY_ESCAPE = 27;

struct ButtonLook {
    int16_t x, y;
    const char *up, *down, *over, *help;
};

// A button of the look keeping its pressed state; `pressed` is its first state.
inline void init_button(Button& b, const ButtonLook& l, BmpRes* set, uint8_t pressed) {
    b.init(l.x, l.y, set, l.up, l.down, l.over, nullptr, 0, pressed, 0, 1, 1, 0, 0, 0);
    if (l.help) b.set_help_key(l.help);
}

// A push button: fires on the press and shows no lasting pressed state.
inline bool pushed(Button& b, int32_t hot_key = 0) {
    if (!b.detect(hot_key)) return false;
    b.pressed = 0;
    return true;
}

// A bitmap of the set at (x, y), stretched to (x2, y2) where those are not -1.
inline void bitmap(int32_t x, int32_t y, const char* name, BmpRes* set, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// The scroll bar's track and thumb from the set, in the bitmap layer.
inline int32_t paint_scroll_bar(ScrollBar* bar, BmpRes* set, uint8_t layer) {
    if (!(layer & 1)) return 1;
    const VScrollBar* v = static_cast<VScrollBar*>(bar);
    const InputDevice& in = input_device;
    const bool over =
        in.mouse_x >= v->x1 && in.mouse_x <= v->x2 && in.mouse_y >= v->y1 && in.mouse_y <= v->y2;
    paint_vscroll_bar(set, v->x1, v->y1, v->y2, v->thumb_top(), v->thumb_bottom(), v->dragging != 0, over);
    return 1;
}
} // namespace wizard_look
