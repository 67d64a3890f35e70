#pragma once
// A pixel of the last drawn frame as 0xAARRGGBB, read from the device's back buffer.
#include "platform/gfx/GfxSurface.h"
#include "render/Sys3D.h"

#include <cstdint>
#include <cstring>

inline uint32_t read_screen_pixel(int32_t x, int32_t y) {
    GfxLockedRect lr{};
    GfxRect r = {x, y, x + 1, y + 1};
    uint32_t v = 0;
    if (sys3d.back_buffer && sys3d.back_buffer->lock_rect(&lr, &r, GFX_LOCK_READONLY) == GFX_OK) {
        std::memcpy(&v, lr.bits, 4);
        sys3d.back_buffer->unlock_rect();
    }
    return v;
}
