#pragma once
// Game controllers (joysticks and game pads) over SDL's joystick interface.
//
// A controller describes itself as a list of typed objects (axes, hats, buttons) in a
// stable order, and its polled state is one fixed record: axis values as int32 at
// 4 x instance (X, Y, Z, X rotation, Y rotation, Z rotation, two sliders), hats as int32
// at 32 + 4 x instance in hundredths of a degree clockwise from up (-1 when centred), and
// buttons as bytes at 48 + instance with bit 0x80 set while pressed.
#include <cstdint>
#include <vector>

struct _SDL_Joystick;

#pragma pack(push, 1)
struct JoystickState {
    int32_t axis[8]; // X, Y, Z, X rotation, Y rotation, Z rotation, slider 0, slider 1
    uint32_t hat[4];
    uint8_t button[128];
    int32_t motion[24]; // velocities, accelerations and forces; never reported here
};
#pragma pack(pop)
static_assert(sizeof(JoystickState) == 272, "controller state layout");

constexpr uint32_t JOYSTICK_HAT_CENTRED = 0xFFFFFFFFu;

struct JoystickObject {
    enum Type : uint8_t { AXIS = 1, HAT = 2, BUTTON = 3 };
    // What an axis measures.
    enum Axis : uint8_t { X, Y, Z, X_ROTATION, Y_ROTATION, Z_ROTATION, SLIDER, NONE };

    Type type;
    Axis axis;         // axes only
    uint32_t instance; // number of the object among those of its type
};

// Results of the device operations.
enum : int32_t {
    JOYSTICK_OK = 0,
    JOYSTICK_NO_EFFECT = 1,
    JOYSTICK_NOT_ACQUIRED = -1,
    JOYSTICK_DETACHED = -2,
    JOYSTICK_NO_RANGE = -3,
};

class JoystickDevice {
public:
    // The controllers attached now; opening takes one of them by its number (0 ...).
    static int32_t attached_count();
    // Null when the controller cannot be opened.
    static JoystickDevice* open(int32_t number);
    void release();

    int32_t acquire();
    int32_t unacquire();
    // Brings the state up to date; fails when not acquired or no longer attached.
    int32_t poll();
    int32_t read_state(JoystickState& out);

    const std::vector<JoystickObject>& objects() const { return object_list; }
    // The value range of an axis object.
    int32_t get_range(const JoystickObject& object, int32_t& min, int32_t& max) const;

private:
    explicit JoystickDevice(_SDL_Joystick* joystick);
    ~JoystickDevice();

    _SDL_Joystick* joystick;
    bool acquired = false;
    std::vector<JoystickObject> object_list;
};
