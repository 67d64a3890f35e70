#pragma once
// The conversation tests' clock and input: a clock the test moves by hand, a frame without
// input, and a frame with one left press.
#include "shell/PushInput.h"
#include "shell/InputDevice.h"

#include <cstdint>

namespace dialog_input {

inline uint32_t now_ms = 0;
inline uint32_t test_clock() {
    return now_ms;
}

inline void no_event() {
    input_device.flush();
    input_device.fetch_event();
}

inline void press_at(int32_t x, int32_t y) {
    push_left_press(x, y, now_ms);
}

} // namespace dialog_input
