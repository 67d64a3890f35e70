#pragma once
// One light source of a scene. What stands here: its kind, its switch and whether it is on;
// the device light it sets up comes with the lights themselves.
#include <cstdint>

class Scene;

class Light {
public:
    enum : uint32_t { AMBIENT = 1, DIRECTIONAL = 2, SPOT = 3, POINT = 4 };

    uint32_t type = 0;
    Scene* owner = nullptr;
    uint8_t enabled = 0; // is_active answers it
    uint8_t on = 0;
    int32_t device_index = -1; // while on, else -1

    void init(uint32_t light_type) {
        type = light_type;
        enabled = 1;
    }
    bool is_active() const { return enabled != 0; }
    void turn_on() { on = 1; }
    void turn_off() { on = 0; }
};

// Lights of a level above this setting are switched on by a level pass regardless.
extern int32_t light_level_setting;
