/*
 * Passes the listener's gain, place, velocity and facing to OpenAL and keeps a copy of each.
 * `init` starts from a fresh camera, and `set_from_camera` turns any camera's angles into vectors
 * and hands them to the plain setters. Every path ends in a library call, so a context must be
 * current first.
 */
#include "audio/AlListener.h"

#include "scene/ViewCamera.h"

#include <AL/al.h>

#include <cmath>

void AlListener::init() {
    set_gain(1.0f);
    ViewCamera camera;
    camera.init();
    set_from_camera(camera);
}

void AlListener::set_gain(float value) {
    gain = value;
    alListenerf(AL_GAIN, muted ? 0.0f : value);
}

// Muting sends 0 but keeps `gain`, so unmuting brings back the last gain set, even one set while
// muted.
void AlListener::set_mute(uint8_t flag) {
    muted = flag;
    alListenerf(AL_GAIN, muted ? 0.0f : gain);
}

void AlListener::set_position(float x, float y, float z) {
    position[0] = x, position[1] = y, position[2] = z;
    alListener3f(AL_POSITION, x, y, z);
}

void AlListener::set_velocity(float x, float y, float z) {
    velocity[0] = x, velocity[1] = y, velocity[2] = z;
    alListener3f(AL_VELOCITY, x, y, z);
}

void AlListener::set_orientation(const float* forward_vector, const float* up_vector) {
    float values[6];
    for (int i = 0; i < 3; ++i) {
        forward[i] = values[i] = forward_vector[i];
        up[i] = values[3 + i] = up_vector[i];
    }
    alListenerfv(AL_ORIENTATION, values);
}

// Both vectors have length 1 and stand at right angles; a positive tilt looks down. The eye lies
// `d` behind the target: heading 0, tilt 0, distance 100 and a target at the origin give forward
// (1, 0, 0) and eye (-100, 0, 0).
void AlListener::set_from_camera(const ViewCamera& camera) {
    float a = camera.heading, b = camera.tilt, d = camera.distance;
    float f[3] = {std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), -std::sin(b)};
    float u[3] = {std::sin(b) * std::cos(a), std::sin(b) * std::sin(a), std::cos(b)};
    set_orientation(f, u);
    set_position(camera.target.x - d * f[0], camera.target.y - d * f[1], camera.target.z - d * f[2]);
}
