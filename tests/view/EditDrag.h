#pragma once
// A left-button drag for the interior view's editor tools: the press, a move with the button
// held and the release, the tool run once after each.
#include "shell/InputDevice.h"
#include "ui/ScriptedInput.h"

template <class Tool> void edit_drag(int32_t fx, int32_t fy, int32_t tx, int32_t ty, Tool tool) {
    scripted::reset();
    scripted::mouse(EVENT_LEFT_PRESS, fx, fy);
    tool();
    input_device.left_held = 1;
    scripted::move(tx, ty);
    tool();
    input_device.left_held = 0;
    scripted::mouse(EVENT_LEFT_RELEASE, tx, ty);
    tool();
}
