#pragma once
// A screen-aligned rectangle of w x h pixels that a post effect draws through its quad view:
// four vertices of vertex format 4 with half-pixel offsets, so that texel centres fall on
// pixel centres, and four triangles, two per material. With one material all four are drawn
// with it, so the quad covers its rectangle twice (the glow's additive passes count on it);
// with two, each material draws its own pair once.
#include "render/VertexFormat.h"

#include <cstdint>

class Texture;

struct QuadMaterial {
    int32_t pass_kind; // 1 opaque, 2 transparent, 3 glow
    int32_t blend_mode;
    int32_t stage_mode;
    int32_t filter_mode;
    int32_t lighting_mode; // 2 for every quad
    Texture* textures[4];  // stages 0 to 3, not owned
};

class ScreenQuad {
public:
    static constexpr int MAX_MATERIALS = 2;

    int32_t width = 0;
    int32_t height = 0;
    VertexUnlit vertices[4] = {};
    uint16_t triangles[4][3] = {};
    QuadMaterial materials[MAX_MATERIALS] = {};
    int32_t material_count = 0;
    // With one material, its rectangle drawn once: for a pass that overwrites its target, where
    // the second cover would write the same pixels again.
    uint8_t cover_once = 0;
    // The quad's colour factor, handed to the stages as the texture factor when on.
    uint8_t colour_factor_on = 0;
    uint32_t colour_factor = 0; // 0xAARRGGBB

    // V is 0.75 for textures filled in their top three quarters, else 1.0.
    void create(int32_t w, int32_t h, float v, int32_t materials_wanted);
    // Draws through the device layer's dynamic buffers with the view's extra material flags.
    void draw(uint32_t extra_flags) const;
};
