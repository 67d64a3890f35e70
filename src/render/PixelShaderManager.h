#pragma once
// The pixel-shader manager, as far as the device layer calls it so far: it has no shaders
// yet, so every draw takes the fixed texture stages.
#include <cstdint>

class GfxShader;
class View3D;

class PixelShaderManager {
public:
    const View3D* current_view = nullptr; // the view whose main pass is being drawn
    struct Shader {
        int32_t index;
        GfxShader* shader;
    };

    // The shader for a draw, or null when the draw takes the fixed stages.
    Shader* get_shader(uint8_t vertex_format, int32_t blend_mode, int32_t stage_mode,
                       uint32_t material_flags);
    void set_constants(Shader* shader, uint32_t tint);
    // Releases what it holds on the device before a reset.
    void release_all();
};
