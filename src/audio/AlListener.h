#pragma once
// The OpenAL listener, with every value it was given.
#include <cstdint>

struct ViewCamera;

class AlListener {
public:
    float gain = 0;
    uint8_t muted = 0;
    float position[3] = {};
    float velocity[3] = {};
    float forward[3] = {};
    float up[3] = {};

    // Gain 1 and the place of a fresh camera: at (-100, 0, 0) looking along +x, +z up.
    void init();
    void set_gain(float value);
    void set_mute(uint8_t flag);
    void set_position(float x, float y, float z);
    void set_velocity(float x, float y, float z);
    void set_orientation(const float* forward_vector, const float* up_vector);
    // Stands where the camera's eye is and looks where it looks.
    void set_from_camera(const ViewCamera& camera);
};
