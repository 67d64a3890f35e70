#pragma once
// A left press at a screen place, taken as this frame's input event: the tests of every screen
// click this way.
#include "shell/InputDevice.h"

#include <cstdint>

inline void push_left_press(int32_t x, int32_t y, uint32_t time) {
    InputEvent e = {};
    e.kind = EVENT_LEFT_PRESS;
    e.time = time;
    e.x = x, e.y = y;
    input_device.mouse_x = x, input_device.mouse_y = y;
    input_device.push_event(e);
    input_device.fetch_event();
}
