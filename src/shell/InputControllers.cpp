// The game-controller side of the input device: finding the attached controllers and
// turning their logical buttons into press and release events once per frame.
#include "core/Misc.h"
#include "platform/JoystickDevice.h"
#include "shell/InputDevice.h"

#include <cstring>

// Puts device `number` into the first slot without a device. A device that fails to open still
// returns 1, so the loop in `init` goes on to the next number; 0 means that no slot was free.
int32_t InputDevice::enumerate_controller(int32_t number) {
    Controller* slot = nullptr;
    for (Controller& c : controller)
        if (!c.device) {
            slot = &c;
            break;
        }
    if (!slot) return 0; // four are enough: stop looking
    JoystickDevice* dev = JoystickDevice::open(number);
    if (dev) slot->attach(dev);
    return 1;
}

int32_t InputDevice::poll_controllers() {
    int32_t result = 0;
    for (int slot = 0; slot < CONTROLLER_SLOTS; ++slot) {
        Controller& c = controller[slot];
        if (!c.device) continue;
        // A failed poll is answered by acquiring the device again. If that fails too, the slot is
        // skipped and its last state stays, so no release events arise from the loss.
        if (c.device->poll() != JOYSTICK_OK) {
            const int32_t r = c.device->acquire();
            if (r != JOYSTICK_OK && r != JOYSTICK_NO_EFFECT) continue;
        }
        JoystickState raw;
        if (c.device->read_state(raw) != JOYSTICK_OK) continue;

        ControllerState& state = controller_state[slot];
        // Kept from before the decoding, since the events come from comparing the two states.
        const ControllerState before = state;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&raw);
        for (int j = 0; j < c.axis_count; ++j)
            std::memcpy(&state.axis_value[j], bytes + c.axis_offset[j], sizeof(int32_t));
        for (int k = 0; k < c.button_count; ++k)
            state.button_value[k] = (bytes[c.button_offset[k]] & 0x80) ? 1 : 0;

        // Runs after the whole state is decoded, because `queue_event` copies
        // `controller_state[slot]` into the event.
        for (int b = 0; b < LOGICAL_BUTTON_COUNT; ++b) {
            const bool now = state.is_pressed(b), was = before.is_pressed(b);
            if (now == was) continue;
            if (now)
                push_controller_down(slot, b, Misc::get_time());
            else
                push_controller_up(slot, b, Misc::get_time());
            result = 1;
        }
    }
    return result;
}
