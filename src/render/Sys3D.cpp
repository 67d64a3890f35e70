#include "render/Sys3D.h"

#include "shell/DisplayMode.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string>

const uint32_t* Sys3D::get_filter_row(int stage, int mode) const {
    if (stage < 0 || stage >= SYS3D_STAGES || mode < 0 || mode >= FILTER_MODES) return nullptr;
    return filter_table[stage][mode];
}

void Sys3D::set_filter_row(int stage, int mode, const uint32_t* four) {
    if (stage < 0 || stage >= SYS3D_STAGES || mode < 0 || mode >= FILTER_MODES || !four) return;
    std::copy(four, four + 4, filter_table[stage][mode]);
}

void Sys3D::update_detail_layer() {
    requested.detail_layer = (detail_layer_enabled && material_detail) ? 1 : 0;
    if (requested.detail_layer != current.detail_layer) dirty = 1;
}

void Sys3D::set_brightness(float value) {
    brightness = std::clamp(value, -1.0f, 1.0f);
}

void Sys3D::set_contrast(float value) {
    contrast = std::clamp(value, 0.01f, 3.0f);
}

void Sys3D::set_gamma(float value) {
    gamma = std::clamp(value, 0.01f, 6.0f);
}

// The ramp reaches the screen with the device.
void Sys3D::apply_gamma_ramp() {}

int32_t Sys3D::find_display_mode(int32_t width, int32_t height) const {
    for (int32_t row = 0; row < DISPLAY_MODE_COUNT; ++row) {
        const DisplayMode* mode = get_display_mode(row);
        if (mode && mode->width == width && mode->height == height) return row;
    }
    return -1;
}

// The frame counters come with the draw side.
void Sys3D::begin_frame_stats() {}
void Sys3D::end_frame_stats() {}

// The GL vendor and renderer stand for the adapter's description.
const char* Sys3D::adapter_description() const {
    static std::string text;
    text.clear();
    if (!SDL_GL_GetCurrentContext()) return text.c_str();
    for (GLenum name : {GL_VENDOR, GL_RENDERER}) {
        const GLubyte* part = glGetString(name);
        if (!part) continue;
        if (!text.empty()) text += ' ';
        text += reinterpret_cast<const char*>(part);
    }
    return text.c_str();
}

uint32_t Sys3D::texture_memory_mib() const {
    return 0;
}
