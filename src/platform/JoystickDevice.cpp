/*
 * Presents one SDL joystick as a device that is opened, acquired, polled and read as one whole
 * state record. Opening fixes a list of axes, hats and buttons; each read walks that list, so the
 * instance numbers in it are also the indices into the record's arrays. The acquired flag gates
 * polling and reading. A read only copies what SDL last saw, so poll comes before it when fresh
 * values are wanted. Each open device holds its own reference to SDL's joystick subsystem until it
 * is released.
 */
#include "platform/JoystickDevice.h"

#include <SDL.h>

#include <cstring>

namespace {
// These limits equal the array sizes in JoystickState. read_state indexes those arrays by instance
// without a check, so raising a limit here alone would make it write past an array.
constexpr int MAX_AXES = 8;
constexpr int MAX_HATS = 4;
constexpr int MAX_BUTTONS = 128;

// SDL numbers a controller's axes in the order the system lists them: X, Y, Z, the three
// rotations, then sliders.
JoystickObject::Axis axis_kind(int index) {
    static const JoystickObject::Axis kinds[MAX_AXES] = {
        JoystickObject::X,          JoystickObject::Y,          JoystickObject::Z,
        JoystickObject::X_ROTATION, JoystickObject::Y_ROTATION, JoystickObject::Z_ROTATION,
        JoystickObject::SLIDER,     JoystickObject::SLIDER};
    return index < MAX_AXES ? kinds[index] : JoystickObject::NONE;
}

// Steps of 45 degrees in hundredths: right-down is the third step from up, 3 x 4500 = 13500. Other
// values, the centre included, count as centred.
uint32_t hat_angle(uint8_t hat) {
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return JOYSTICK_HAT_CENTRED;
    }
}

// SDL reports an error as a negative count, which becomes an empty range here.
int clamp_count(int n, int most) {
    return n < 0 ? 0 : (n > most ? most : n);
}
} // namespace

int32_t JoystickDevice::attached_count() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
    const int n = SDL_NumJoysticks();
    // SDL counts initialisations, so this gives back only the reference taken above and an open
    // device keeps its own.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return n > 0 ? n : 0;
}

JoystickDevice* JoystickDevice::open(int32_t number) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    SDL_Joystick* js = SDL_JoystickOpen(number);
    if (!js) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return nullptr;
    }
    // The subsystem reference now belongs to the device; its destructor gives it back.
    return new JoystickDevice(js);
}

JoystickDevice::JoystickDevice(_SDL_Joystick* js) : joystick(js) {
    const int axes = clamp_count(SDL_JoystickNumAxes(js), MAX_AXES);
    const int hats = clamp_count(SDL_JoystickNumHats(js), MAX_HATS);
    const int buttons = clamp_count(SDL_JoystickNumButtons(js), MAX_BUTTONS);
    for (int i = 0; i < axes; ++i)
        object_list.push_back({JoystickObject::AXIS, axis_kind(i), uint32_t(i)});
    for (int i = 0; i < hats; ++i)
        object_list.push_back({JoystickObject::HAT, JoystickObject::NONE, uint32_t(i)});
    for (int i = 0; i < buttons; ++i)
        object_list.push_back({JoystickObject::BUTTON, JoystickObject::NONE, uint32_t(i)});
}

JoystickDevice::~JoystickDevice() {
    SDL_JoystickClose(joystick);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void JoystickDevice::release() {
    delete this;
}

int32_t JoystickDevice::acquire() {
    if (acquired) return JOYSTICK_NO_EFFECT;
    if (!SDL_JoystickGetAttached(joystick)) return JOYSTICK_DETACHED;
    acquired = true;
    SDL_JoystickUpdate(); // a state read right after acquiring is the current one
    return JOYSTICK_OK;
}

int32_t JoystickDevice::unacquire() {
    if (!acquired) return JOYSTICK_NO_EFFECT;
    acquired = false;
    return JOYSTICK_OK;
}

int32_t JoystickDevice::poll() {
    if (!acquired) return JOYSTICK_NOT_ACQUIRED;
    SDL_JoystickUpdate();
    return SDL_JoystickGetAttached(joystick) ? JOYSTICK_OK : JOYSTICK_DETACHED;
}

int32_t JoystickDevice::read_state(JoystickState& out) {
    if (!acquired) return JOYSTICK_NOT_ACQUIRED;
    if (!SDL_JoystickGetAttached(joystick)) return JOYSTICK_DETACHED;
    std::memset(&out, 0, sizeof out);
    // Zero means up for a hat, so hats the controller lacks must be marked centred after the
    // clearing.
    for (int i = 0; i < MAX_HATS; ++i)
        out.hat[i] = JOYSTICK_HAT_CENTRED;
    for (const JoystickObject& o : object_list) {
        const int i = int(o.instance);
        switch (o.type) {
        case JoystickObject::AXIS:
            out.axis[i] = SDL_JoystickGetAxis(joystick, i);
            break;
        case JoystickObject::HAT:
            out.hat[i] = hat_angle(SDL_JoystickGetHat(joystick, i));
            break;
        case JoystickObject::BUTTON:
            out.button[i] = SDL_JoystickGetButton(joystick, i) ? 0x80 : 0;
            break;
        }
    }
    return JOYSTICK_OK;
}

int32_t JoystickDevice::get_range(const JoystickObject& object, int32_t& min, int32_t& max) const {
    if (object.type != JoystickObject::AXIS) return JOYSTICK_NO_RANGE;
    min = SDL_JOYSTICK_AXIS_MIN;
    max = SDL_JOYSTICK_AXIS_MAX;
    return JOYSTICK_OK;
}
