#pragma once
// The pixel shaders of the engine. Draws take the fixed texture stages unless they need what
// the stages cannot do (clipping without user clip planes, glow and blur passes, shadow maps,
// per-pixel lighting, the HDR passes, the screen filters); the manager picks a shader from
// the draw's words, loads its file from SHADER on first use, keeps it for the device's life
// and sets its constants before each draw.
#include <cstdint>
#include <set>
#include <string>

class PixelShader;
class View3D;

// Everything the choice of a draw's shader depends on.
struct PixelShaderInputs {
    int32_t vertex_format;
    uint32_t stage_mode;
    uint32_t material_flags;
    uint32_t ps_version; // of the device's caps
    uint32_t max_user_clip_planes;
    uint32_t clip_plane_enable; // the device's CLIPPLANEENABLE state
    uint8_t has_g16r16_target;
    uint8_t detail_layer_enabled;
    uint8_t material_detail;
    uint8_t per_pixel; // the options' per-pixel lighting, its companion and specular switches
    uint8_t companion;
    uint8_t specular;
    int32_t shadow_detail; // shadow type 0 to 4
    int32_t hdr_pass;
    uint8_t shadow_view;               // a shadow-map render is under way
    uint8_t shadow_view_depth_texture; // and draws its maps into depth textures
};

// The answer: kind 0 is none; a kind with an empty file name has no shader either.
struct PixelShaderChoice {
    int32_t kind;
    uint32_t stage_mode;
    char file[64];
};

class PixelShaderManager {
public:
    PixelShader** shaders = nullptr; // in load order
    int32_t capacity = 0;
    int32_t count = 0;
    View3D* shadow_view = nullptr; // the view whose shadow-map render is under way

    PixelShaderManager() = default;
    PixelShaderManager(const PixelShaderManager&) = delete;
    PixelShaderManager& operator=(const PixelShaderManager&) = delete;
    ~PixelShaderManager();

    // The shader of a draw, loaded on first use; null: draw with the fixed stages.
    PixelShader* get_shader(uint8_t vertex_format, int32_t blend_mode, int32_t stage_mode,
                            uint32_t material_flags);
    // The draw's constants and the shadow receivers' extra textures; `tint` is material
    // flag 0x80 of the draw.
    void set_constants(PixelShader* shader, uint32_t tint);
    // Releases every shader; they load again on first use.
    void release_all();

    // The selection alone, from its inputs.
    static PixelShaderChoice choose(const PixelShaderInputs& in);
    // The inputs of a draw, from the device layer, the options and the HDR effect.
    PixelShaderInputs inputs(uint8_t vertex_format, uint32_t stage_mode, uint32_t material_flags) const;

private:
    // The kind and the rewritten stage mode; false for none.
    static bool select(const PixelShaderInputs& in, int32_t& kind, uint32_t& stage_mode);
    PixelShader* find(uint32_t stage_mode, int32_t kind, int32_t hdr_pass) const;
    PixelShader* load(const PixelShaderChoice& choice, int32_t hdr_pass);
    std::set<std::string> reported; // files whose compiler message went to stderr
};
