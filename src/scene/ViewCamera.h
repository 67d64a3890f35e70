#pragma once
// The camera record of every 3D picture and of the sound listener, copied by value: the
// point it orbits and looks at, its angles in radians (heading 0 looks along +x, positive
// tilt looks down), the eye's distance from the target and the two projection scales.
#include "platform/math/MathTypes.h"

#include <cstdint>

#pragma pack(push, 1)
struct ViewCamera {
    int32_t projection; // 0 perspective, 1 orthographic
    D3DVECTOR target;
    float heading;
    float tilt;
    float roll;
    float distance;
    float fov_factor;  // perspective: the vertical field of view is atan(fov_factor)
    float ortho_scale; // orthographic: world units per viewport pixel

    // Zero, then distance 100, a 45 degree field and scale 1.
    void init();
    // Moves the target on the ground: dx along the camera's right, dy back toward the viewer.
    void pan(float dx, float dy);
};
#pragma pack(pop)
static_assert(sizeof(ViewCamera) == 40, "camera record is 40 bytes");
