#pragma once
// The rules that turn a draw's material words into what the device is given: the
// resolution of the pending draw state against itself and the device's abilities, the
// lighting-mode word, and the engine's primitive types.
#include <cstdint>

// Material flag bits.
enum : uint32_t {
    MF_DOT3 = 0x1,            // dot3 bump lighting (vertex format 5)
    MF_VERTEX_FOG = 0x2,      // the vertex shader writes the fixed-function fog factor
    MF_LINEAR_FOG = 0x4,      // fog through a fog-texture stage
    MF_HEIGHT_FOG = 0x8,      // height fog through a fog-texture stage
    MF_BLEND_26 = 0x20,       // goes with blend mode 26
    MF_SCATTERING = 0x40,     // atmospheric scattering
    MF_TINT = 0x80,           // a stage modulates by the texture factor
    MF_CEL = 0x200,           // cel shading
    MF_SCATTER_FOG = 0x800,   // scattering fog and the special light fragments
    MF_SPECULAR = 0x1000,     // lit with specular whatever the specular state says
    MF_SHADOW_DEPTH = 0x2000, // draws a shadow map's depth
    MF_SHADOW_APPLY = 0x4000, // receives shadow maps
    MF_NO_VERTEX_SHADER = 0x10000,
};

// What the commit resolves in the pending draw state before it compares it with what the
// device has. `fog_stage` and `tint_stage` come in as the pending ones, since some stage
// modes leave them as they are.
struct DrawResolution {
    int32_t vertex_format = -1;
    int32_t blend_mode = 0;
    int32_t stage_mode = 0;
    uint32_t material_flags = 0;
    int32_t fog_stage = -1; // -1 = none
    int32_t tint_stage = -1;
    bool dot3_path = false; // set by `resolve`: the draw takes the dot3 shader path

    // dot3_supported: vertex shaders usable, 4 textures and the dot-product operation;
    // stage_effects: the game option that allows the tint stage of stage modes 12-18;
    // effect_layer_stages: the stage count of the texture-effect layer a stage mode with
    // top byte 1 names.
    void resolve(bool dot3_supported, uint32_t simultaneous_textures, bool stage_effects,
                 int32_t effect_layer_stages);
};

// The flags a drawer sets for a material: scattering fog wins over the other fogs, and
// 0x20 belongs to blend mode 26 only.
uint32_t adjust_material_flags(uint32_t flags, int32_t pending_blend_mode);

// The device states the lighting-mode word asks for. A `has_` flag of 0 means the word
// leaves that state as it is.
struct LightingModeStates {
    bool has_cull;
    uint32_t cull;       // 1 none, 2 clockwise, 3 counter-clockwise
    bool has_depth_bias; // levels 0-8; no bias is defined for 9-15
    uint32_t depth_bias; // bits of the float bias
    bool has_alpha_ref;
    uint32_t alpha_ref;
    bool has_ambient_source;
    uint32_t ambient_source; // 0 material, 1 colour 1, 2 colour 2
};
LightingModeStates decode_lighting_mode(uint32_t word, bool cull_reversed);
// The cull state of bits 0-3 alone; false when they leave culling as it is.
bool lighting_mode_cull(uint32_t word, bool cull_reversed, uint32_t& cull);

// The device blend factor of a 4-bit factor index of an explicit blend mode: 0 and 1 are
// both "zero", 2-15 are the device's own values.
uint32_t blend_factor_of_index(uint32_t index);

// Engine primitive types 1-6 are the device's; anything else draws a triangle list.
uint32_t to_d3d_primitive_type(int32_t type);
// Triangles counted for the frame statistics: lists and strips only.
bool counts_triangles(int32_t type);
