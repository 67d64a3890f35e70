#pragma once
// A scripted input device for the controls' tests: each call makes one frame's event current.
#include "core/Misc.h"
#include "shell/InputDevice.h"
#include "shell/KeyChar.h"

namespace scripted {
// A mouse event at (x, y), stamped now or at `time` (ms) when given.
inline void mouse(int32_t kind, int32_t x, int32_t y, uint32_t time = 0) {
    InputEvent e = {};
    e.kind = kind;
    e.time = time ? time : Misc::get_time();
    e.x = x, e.y = y;
    input_device.mouse_x = x, input_device.mouse_y = y;
    if (kind == EVENT_LEFT_PRESS) input_device.left_down = 1;
    if (kind == EVENT_LEFT_RELEASE) input_device.left_down = 0;
    input_device.push_event(e);
    input_device.fetch_event();
}
// A frame without an event, the mouse at (x, y).
inline void move(int32_t x, int32_t y) {
    input_device.mouse_x = x, input_device.mouse_y = y;
    input_device.fetch_event();
}
inline void idle() {
    input_device.fetch_event();
}
inline void key_down(int32_t scan, uint16_t mods = 0) {
    input_device.key_mods = mods;
    input_device.push_key_down(scan, Misc::get_time());
    input_device.fetch_event();
}
inline void key_up(int32_t scan) {
    input_device.push_key_up(scan, Misc::get_time());
    input_device.fetch_event();
    input_device.key_mods = 0;
}
inline void reset() {
    input_device.flush();
    input_device.key_mods = 0;
    input_device.left_down = 0;
    input_device.delta_z = input_device.last_delta_z = 0;
    input_device.left_button = input_device.right_button = {}; // no press to pair a next one with
    input_device.fetch_event();
}
} // namespace scripted
