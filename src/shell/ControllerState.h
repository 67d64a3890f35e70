#pragma once
// The live state of one controller slot, read once per frame; every input event carries a
// copy of one of these.
#include "shell/Controller.h"

#include <cstdint>

class ControllerState {
public:
    Controller* controller = nullptr;
    int32_t axis_value[Controller::MAX_AXES] = {}; // in entry order
    uint8_t button_value[13] = {};                 // button entry k at index k; 1 pressed

    // The value of a logical control: the raw axis value; -127, 0 or 127 for the hat's
    // two directions; 0 or 1 for a button; 0 when unmapped.
    int32_t get_value(int32_t control) const;
    // 1 and the control's range when it is mapped; 0 (outputs untouched) when it is not.
    int32_t get_range(int32_t control, int32_t& min, int32_t& max) const;
    // 1 when logical button b (0-13) is pressed; an axis mapped to a button counts as
    // pressed past the middle of its range.
    int8_t is_pressed(int32_t b) const;

private:
    int8_t entry_of(int32_t control) const;
};
