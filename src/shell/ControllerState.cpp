/*
 * Answers queries about logical controls from one snapshot of the pad. Each query resolves the
 * control through entry_of to an axis or hat entry (positive), a button entry (negative) or
 * nothing (0), then uses the matching value or range. Hat angles are split into two directions on
 * the way.
 */
#include "shell/ControllerState.h"

namespace {
constexpr int32_t HAT_FULL = 127;

// The hat's angle (hundredths of a degree, clockwise from up) on one direction.
int32_t hat_across(int32_t angle) {
    // A diagonal counts in both directions: 4500 gives 127 across and -127 up-down. Any value off
    // the 45-degree steps reads 0.
    switch (angle) {
    case 4500:
    case 9000:
    case 13500:
        return HAT_FULL;
    case 22500:
    case 27000:
    case 31500:
        return -HAT_FULL;
    default:
        return 0;
    }
}

int32_t hat_up_down(int32_t angle) {
    switch (angle) {
    case 0:
    case 4500:
    case 31500:
    case 36000:
        return -HAT_FULL;
    case 13500:
    case 18000:
    case 22500:
        return HAT_FULL;
    default:
        return 0;
    }
}
} // namespace

int8_t ControllerState::entry_of(int32_t control) const {
    if (!controller || control < 0 || control >= CONTROL_COUNT) return 0;
    return controller->control_map[control];
}

int32_t ControllerState::get_value(int32_t control) const {
    const int8_t entry = entry_of(control);
    if (entry > 0) {
        const int32_t v = axis_value[entry - 1];
        if (control == CONTROL_HAT_ACROSS) return hat_across(v);
        if (control == CONTROL_HAT_UP_DOWN) return hat_up_down(v);
        return v;
    }
    if (entry < 0) return button_value[-entry - 1];
    return 0;
}

int32_t ControllerState::get_range(int32_t control, int32_t& min, int32_t& max) const {
    const int8_t entry = entry_of(control);
    if (entry > 0) {
        if (control == CONTROL_HAT_ACROSS || control == CONTROL_HAT_UP_DOWN) {
            min = -HAT_FULL;
            max = HAT_FULL;
        } else {
            min = controller->axis_min[entry - 1];
            max = controller->axis_max[entry - 1];
        }
        return 1;
    }
    if (entry < 0) {
        min = 0;
        max = 1;
        return 1;
    }
    return 0;
}

int8_t ControllerState::is_pressed(int32_t b) const {
    if (b < 0 || b >= LOGICAL_BUTTON_COUNT) return 0;
    const int8_t entry = entry_of(CONTROL_FIRST_BUTTON + b);
    if (entry < 0) return int8_t(button_value[-entry - 1]);
    if (entry > 0) {
        // Comparing twice the value with the sum of the limits loses nothing to halving: with a
        // range of 0 to 65535, 32768 is pressed and 32767 is not. 64 bits keep the sum from
        // overflowing.
        const int64_t sum = int64_t(controller->axis_min[entry - 1]) + controller->axis_max[entry - 1];
        return 2 * int64_t(axis_value[entry - 1]) > sum;
    }
    return 0;
}
