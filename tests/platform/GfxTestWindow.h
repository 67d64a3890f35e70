/*
 * Puts a hidden SDL OpenGL window, a GfxSystem and a device into one struct, and reads single
 * pixels back through a read-only lock. Opening fills window, system and device in that order, and
 * closing gives them back in reverse. Reading a pixel needs a live device unless a surface is
 * passed in. The struct has no destructor, so a test has to call close itself.
 */
#pragma once
// A hidden window with our 3D device in it, for tests that draw and read pixels back.
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxSystem.h"

#include <SDL.h>

#include <cstring>

struct GfxTestWindow {
    SDL_Window* window = nullptr;
    GfxSystem* system = nullptr;
    GfxDevice* device = nullptr;
    GfxPresentParams params = {};

    // A false return leaves whatever was made so far in the members; close checks each pointer and
    // releases just that part.
    bool open(int width, int height, uint32_t depth_format = GFX_FMT_D24S8) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        window = SDL_CreateWindow("gfx test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return false;
        system = GfxSystem::create();
        params = {};
        params.back_buffer_width = (uint32_t)width;
        params.back_buffer_height = (uint32_t)height;
        params.back_buffer_format = GFX_FMT_X8R8G8B8;
        params.back_buffer_count = 1;
        params.swap_effect = GFX_SWAPEFFECT_DISCARD;
        params.device_window = window;
        params.windowed = 1;
        // A depth format of 0 opens the device without an automatic depth buffer.
        params.enable_auto_depth_stencil = depth_format != 0;
        params.auto_depth_stencil_format = depth_format;
        params.presentation_interval = GFX_PRESENT_INTERVAL_IMMEDIATE;
        return system &&
               system->create_device(0, 1, window, GFX_CREATE_HARDWARE_VP, &params, &device) == GFX_OK;
    }

    void close() {
        if (device) device->release();
        if (system) system->release();
        if (window) SDL_DestroyWindow(window);
        device = nullptr;
        system = nullptr;
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The colour of a render target's pixel as 0xAARRGGBB (the back buffer by default).
    uint32_t pixel(int x, int y, GfxSurface* target = nullptr) {
        GfxSurface* s = target;
        if (!s) device->get_back_buffer(0, 0, &s);
        GfxLockedRect lr;
        // Returned as it stands when the lock fails.
        uint32_t v = 0xDEADBEEF;
        // Right and bottom are exclusive, so this covers one pixel and the locked bits start at
        // it.
        GfxRect r = {x, y, x + 1, y + 1};
        if (s->lock_rect(&lr, &r, GFX_LOCK_READONLY) == GFX_OK) {
            std::memcpy(&v, lr.bits, 4);
            s->unlock_rect();
        }
        // Only the reference fetched here is dropped; a surface passed in stays the caller's.
        if (!target) s->release();
        return v;
    }
};

// Colour channels of 0xAARRGGBB words.
inline int red_of(uint32_t c) {
    // For 0xFF204060 the shift leaves 0xFF20 and the mask drops the alpha, giving 0x20.
    return (c >> 16) & 0xFF;
}
inline int green_of(uint32_t c) {
    return (c >> 8) & 0xFF;
}
inline int blue_of(uint32_t c) {
    return c & 0xFF;
}
inline int alpha_of(uint32_t c) {
    return (c >> 24) & 0xFF;
}
