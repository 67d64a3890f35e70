/*
 * Maps a pad's axes, hats and buttons onto the twenty logical controls. attach empties the tables
 * and hands every listed object to add_object, which appends an entry and notes where its value
 * sits in the polled state. Listing order sets the entry numbers, and so which logical button each
 * physical one becomes.
 */
#include "shell/Controller.h"

#include "platform/JoystickDevice.h"

#include <climits>
#include <cstring>

namespace {
// Where the button entries 0-9 land among the logical buttons.
constexpr int8_t BUTTON_OF_ENTRY[10] = {0, 1, 2, 3, 4, 5, 8, 9, 7, 6};

// Byte offsets of the parts of the polled state.
constexpr int32_t HAT_OFFSET = 32;
constexpr int32_t BUTTON_OFFSET = 48;
} // namespace

void Controller::attach(JoystickDevice* dev) {
    // Set before the loop, since add_object asks this device for the axis ranges.
    device = dev;
    axis_count = 0;
    button_count = 0;
    std::memset(control_map, 0, sizeof control_map);
    for (const JoystickObject& o : dev->objects())
        add_object(o);
}

void Controller::add_object(const JoystickObject& o) {
    switch (o.type) {
    case JoystickObject::AXIS: {
        if (axis_count >= MAX_AXES) return;
        const int entry = axis_count++;
        axis_offset[entry] = int32_t(4 * o.instance);
        if (!device || device->get_range(o, axis_min[entry], axis_max[entry]) != JOYSTICK_OK) {
            axis_min[entry] = -1;
            axis_max[entry] = 1;
        }
        int control = -1;
        switch (o.axis) {
        case JoystickObject::X:
            control = CONTROL_X;
            break;
        case JoystickObject::Y:
            control = CONTROL_Y;
            break;
        case JoystickObject::Z_ROTATION:
            control = CONTROL_Z_ROTATION;
            break;
        case JoystickObject::Z:
            control = CONTROL_Z;
            break;
        default:
            break;
        }
        // Stored one higher so that 0 can mean unmapped; a later axis of the same kind replaces
        // the earlier one.
        if (control >= 0) control_map[control] = int8_t(entry + 1);
        break;
    }
    case JoystickObject::HAT: {
        if (axis_count >= MAX_AXES) return;
        const int entry = axis_count++;
        axis_offset[entry] = HAT_OFFSET + int32_t(4 * o.instance);
        axis_min[entry] = INT_MAX;
        axis_max[entry] = 36000;
        if (o.instance == 0)
            control_map[CONTROL_HAT_ACROSS] = control_map[CONTROL_HAT_UP_DOWN] = int8_t(entry + 1);
        break;
    }
    case JoystickObject::BUTTON: {
        if (button_count >= MAX_BUTTONS) return;
        const int entry = button_count++;
        button_offset[entry] = BUTTON_OFFSET + int32_t(o.instance);
        // Entry 6 goes to logical button 8, so control 14 holds -7; entries 10 and 11 are kept but
        // get no logical button.
        if (entry < 10) control_map[CONTROL_FIRST_BUTTON + BUTTON_OF_ENTRY[entry]] = int8_t(-(entry + 1));
        break;
    }
    }
}

void Controller::clear() {
    if (device) device->release();
    // The reset below would also wipe the slot number, so it is kept aside.
    const int32_t slot = index;
    *this = Controller();
    index = slot;
}
