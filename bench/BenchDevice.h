#pragma once
// The offscreen window and the device layer on it, as the drawing benchmarks use them.
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSystem.h"
#include "render/Sys3D.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

// Opens a hidden window of w x h on the offscreen driver (unless SDL_VIDEODRIVER says otherwise)
// and a device on it with immediate presentation, and hands it to `sys3d` with its capabilities.
// Null when the window or the device cannot be made.
inline GfxDevice* open_bench_device(int w, int h) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    GfxSystem* system = GfxSystem::create();
    if (!window || !system) return nullptr;
    GfxPresentParams params = {};
    params.back_buffer_width = uint32_t(w);
    params.back_buffer_height = uint32_t(h);
    params.back_buffer_format = GFX_FMT_X8R8G8B8;
    params.back_buffer_count = 1;
    params.swap_effect = GFX_SWAPEFFECT_DISCARD;
    params.device_window = window;
    params.windowed = 1;
    params.enable_auto_depth_stencil = 1;
    params.auto_depth_stencil_format = GFX_FMT_D24S8;
    params.presentation_interval = GFX_PRESENT_INTERVAL_IMMEDIATE;
    GfxDevice* device = nullptr;
    if (system->create_device(0, 1, window, GFX_CREATE_HARDWARE_VP, &params, &device) != GFX_OK)
        return nullptr;
    sys3d.device = device;
    sys3d.present_params = params;
    device->get_device_caps(&sys3d.caps);
    return device;
}

// The device layer's draw state as the engine start-up leaves it: filters, the unknown material,
// default states and the dynamic buffers.
inline void prepare_bench_draw_state() {
    sys3d.init_filter_table();
    sys3d.current_vs_id = sys3d.current_ps_id = -1;
    sys3d.set_unknown_material();
    sys3d.forget_states();
    sys3d.set_default_states();
    sys3d.create_buffers();
}

// One stage of the least GL program a floor draws with, made separable from `text`; 0 when it
// does not compile or link.
inline GLuint bench_least_program(GLenum kind, const std::string& text) {
    const char* t = text.c_str();
    const GLuint program = glCreateShaderProgramv(kind, 1, &t);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}
