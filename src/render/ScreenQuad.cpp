#include "render/ScreenQuad.h"

#include "render/Sys3D.h"
#include "render/Texture.h"
#include "scene/DefaultColours.h"

void ScreenQuad::create(int32_t w, int32_t h, float v, int32_t materials_wanted) {
    width = w;
    height = h;
    const float x2 = (float)w - 0.5f, y2 = (float)h - 0.5f;
    const uint32_t c = default_vertex_colour;
    vertices[0] = {-0.5f, -0.5f, 0.0f, c, 0.0f, 0.0f};
    vertices[1] = {x2, -0.5f, 0.0f, c, 1.0f, 0.0f};
    vertices[2] = {x2, y2, 0.0f, c, 1.0f, v};
    vertices[3] = {-0.5f, y2, 0.0f, c, 0.0f, v};
    static const uint16_t order[4][3] = {{0, 3, 1}, {1, 3, 2}, {0, 3, 1}, {1, 3, 2}};
    for (int t = 0; t < 4; t++)
        for (int k = 0; k < 3; k++)
            triangles[t][k] = order[t][k];
    material_count = materials_wanted < 1               ? 1
                     : materials_wanted > MAX_MATERIALS ? MAX_MATERIALS
                                                        : materials_wanted;
    for (QuadMaterial& m : materials)
        m = QuadMaterial{1, 0, 0, 0, 2, {}};
}

void ScreenQuad::draw(uint32_t extra_flags) const {
    if (sys3d.write_dynamic_vertices(4, vertices, 4) < 0) return;
    if (sys3d.write_dynamic_indices(&triangles[0][0], 12, 0) < 0) return;
    for (int32_t i = 0; i < material_count; i++) {
        const QuadMaterial& m = materials[i];
        // Pass kind 0 leaves a material out of the quad's draw.
        if (m.pass_kind == 0) continue;
        sys3d.set_blend_mode(m.blend_mode);
        sys3d.set_stage_mode(m.stage_mode);
        sys3d.set_filter_mode(m.filter_mode);
        sys3d.set_lighting_mode(m.lighting_mode);
        // The colour factor reaches the stages as the texture factor of a tinting draw.
        sys3d.set_material_flags(colour_factor_on ? extra_flags | 0x80 : extra_flags);
        // The glow pass being drawn, as every draw hands it on; a scene's pass 2 does not linger.
        sys3d.set_render_pass(sys3d.render_stage);
        if (colour_factor_on) sys3d.set_texture_factor(colour_factor);
        sys3d.set_vertex_format(4);
        sys3d.commit_states();
        for (int s = 0; s < 4; s++)
            sys3d.bind_texture(s, m.textures[s] ? m.textures[s]->base_texture : nullptr);
        // One material draws all four triangles; each of two draws its own pair.
        if (material_count == 1)
            sys3d.draw_indexed_primitive(4, 0, cover_once ? 2 : 4);
        else
            sys3d.draw_indexed_primitive(4, 6 * i, 2);
    }
}
