#pragma once
// The vertex-shader manager, as far as the device layer and the lights use it so far:
// the word of constant groups it has to send again, the device light index of the dot3
// light and the tint the city glow reads. The shaders themselves come with its own work.
#include <cstdint>

class GfxShader;
class View3D;
class GfxVertexDecl;

class VertexShaderManager {
public:
    enum : uint32_t {
        CHANGED_AMBIENT = 0x2,
        CHANGED_DIRECTIONAL = 0x4,
        CHANGED_POINT = 0x8,
        CHANGED_SPOT = 0x10,
        CHANGED_FOG = 0x200,
        CHANGED_ALL = 0xFFFFFFFF,
    };
    static constexpr int FOG_CONSTANT = 19;

    uint32_t constants_dirty = 0;
    const View3D* current_view = nullptr; // the view whose main pass is being drawn
    int32_t dot3_light_index = -1;
    int32_t shadow_light_index = -1; // device light index of the scene's shadow light
    float glow_tint[3] = {};
    float fog_constant[4] = {};

    struct Shader {
        int32_t id;
        GfxShader* shader;
        GfxVertexDecl* declaration;
    };

    // The shader for a draw, or null when the draw takes the fixed-function pipeline (always
    // so far).
    const Shader* get_shader(int32_t vertex_format, int32_t blend_mode, int32_t stage_mode,
                             uint32_t lighting_mode, uint32_t material_flags, const uint32_t* stage_cache);
    // Sends the constants of the shader that `constants_dirty` marks.
    void set_shader_constants(const Shader* shader);

    // Writes a constant of the table; the fog constant is the only one kept so far.
    void set_constant(int id, const float* four);
    // Writes count registers of a row from register first; a null record means the bound one.
    void set_constant(const Shader* record, int row, int first, int count, const float* data);
    // Releases the shaders and declarations so that they are made again on first use.
    void release_all();
};
