#pragma once
// An occluding quad of a scene (148 bytes, memory only): four corners in order around the
// quad and the planes the view builds from them each frame (the quad's own plane and up to
// four side planes through the eye).
#include "platform/math/MathTypes.h"
#include "render/Math3D.h"

#include <cstdint>

struct Occluder {
    D3DVECTOR corners[4];
    int32_t reserved_1[2];
    PlaneEq planes[5];
    int32_t plane_count;
    int32_t reserved_2[2];
};
static_assert(sizeof(Occluder) == 148, "occluder record");
