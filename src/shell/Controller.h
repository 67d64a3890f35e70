#pragma once
// One game-controller slot of the input device. A controller's axes, hats and buttons are
// mapped onto twenty logical controls that the game reads the same way for every pad:
// 0 X axis, 1 Y axis, 2 Z rotation, 3 Z axis, 4 and 5 the first hat across and up-down,
// 6-19 logical buttons 0-13.
#include <cstdint>

class JoystickDevice;
struct JoystickObject;

enum : int32_t {
    CONTROL_X = 0,
    CONTROL_Y = 1,
    CONTROL_Z_ROTATION = 2,
    CONTROL_Z = 3,
    CONTROL_HAT_ACROSS = 4,
    CONTROL_HAT_UP_DOWN = 5,
    CONTROL_FIRST_BUTTON = 6,
    CONTROL_COUNT = 20,
    LOGICAL_BUTTON_COUNT = 14,
};

class Controller {
public:
    static constexpr int MAX_AXES = 10;    // axis and hat entries
    static constexpr int MAX_BUTTONS = 12; // button entries

    JoystickDevice* device = nullptr; // null for a free slot
    int32_t index = 0;                // slot number 0-3
    int8_t axis_count = 0;
    int8_t button_count = 0;
    int32_t axis_offset[MAX_AXES] = {}; // byte offset of each axis or hat entry in the polled state
    int32_t button_offset[MAX_BUTTONS] = {};
    int32_t axis_min[MAX_AXES] = {};
    int32_t axis_max[MAX_AXES] = {};
    // Logical control -> entry: n > 0 axis or hat entry n - 1, -(k + 1) button entry k, 0 unmapped.
    int8_t control_map[CONTROL_COUNT] = {};

    // Takes the device into the slot (the slot owns it from now on) and maps its objects.
    void attach(JoystickDevice* device);
    // Maps one object of the device, in the order the device lists them.
    void add_object(const JoystickObject& object);
    // Releases the device and clears the slot.
    void clear();
};
