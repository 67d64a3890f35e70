#pragma once
// A box of sky pictures around the camera. Only the building of a box of 2D face textures
// stands here; it records its call and makes nothing.
#include "core/CallLog.h"

#include <cstdint>

class Plane;

class SkyBox {
public:
    static constexpr int32_t ALL_FACES = 63;

    // A box of that size whose faces of the mask carry the six named textures; null when
    // none was made.
    static Plane* create_box(float size, int32_t face_mask, const char (*names)[8]) {
        call_log.add("SkyBox::create_box(%.0f, %d, %s..%s)", double(size), face_mask, names[0], names[5]);
        return nullptr;
    }
};
